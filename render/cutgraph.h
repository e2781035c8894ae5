#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace kortiva::render {

// Edges on numbered vertices, walked into the fewest trails that take every edge exactly once: in
// each connected part, one trail for each two vertices where an odd number of edges meet, or one
// closed trail when there are none. To find them it adds an edge between each two odd vertices of
// a part, so that every vertex is even, walks each part round once (Hierholzer) and leaves the
// added edges out. Each edge is its two ends and a bit, each vertex the edges at it: a few words
// an edge for the millions of edges of a large cut.
class CutGraph {
public:
    // Edge i joins ends[i].first and ends[i].second; it may join a vertex to itself, or the same
    // two vertices as another edge.
    using Ends = std::pair<std::uint32_t, std::uint32_t>;

    // One step of a trail: the edge taken, and whether it is taken from its second end to its
    // first. A loop is taken forwards.
    struct Step {
        std::uint32_t edge;
        bool backwards;
        bool operator==(const Step&) const = default;
    };

    // A trail's steps in order, and whether its last step ends where its first began. The steps
    // are valid only during the call.
    using TrailVisitor = std::function<void(std::span<const Step> steps, bool closed)>;

    // Every end is below vertexCount.
    CutGraph(std::uint32_t vertexCount, std::vector<Ends> ends);

    // Hands the trails to the visitor one by one, the parts in the order of their lowest vertex,
    // each part's as soon as it is walked, so that no more than one part's are ever held. Every
    // walk gives the same trails in the same order.
    void Walk(const TrailVisitor& visit);

private:
    struct Arrival {
        std::uint32_t vertex;
        std::uint32_t via; // the edge that led to the vertex; unused for the first
    };

    std::uint32_t Other(std::uint32_t edge, std::uint32_t vertex) const;
    bool IsAdded(std::uint32_t edge) const { return edge >= mEdgeCount; }
    bool HasUnusedEdge(std::uint32_t vertex);
    std::vector<std::uint32_t> Degrees() const;
    void PairOddVertices();
    void LinkVertices();
    void WalkFrom(std::uint32_t start, std::vector<Arrival>& stack, std::vector<Step>& circuit,
                  const TrailVisitor& visit);

    std::uint32_t mVertexCount;
    std::vector<Ends> mEnds; // the given edges, then the added ones
    std::size_t mEdgeCount;  // of the given edges
    std::vector<std::uint32_t> mFirst;
    std::vector<std::uint32_t> mEdgesAt;
    std::vector<bool> mUsed;
    std::vector<std::uint32_t> mNext;
};

} // namespace kortiva::render
