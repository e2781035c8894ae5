/*
 * Builds an Euler circuit for each connected part and cuts it at the added edges. The constructor
 * pairs the odd vertices before it links the vertices, so that the lists at the vertices hold the
 * added edges too. Each Walk resets the used marks and the cursors; WalkFrom then takes edges
 * through HasUnusedEdge, which moves the cursor that it reads. Walks share this state, so two must
 * not overlap on one graph.
 */
#include "render/cutgraph.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <unordered_map>

namespace kortiva::render {

// mEdgeCount is taken before PairOddVertices appends to mEnds, since IsAdded tells the added edges
// by their higher numbers.
CutGraph::CutGraph(std::uint32_t vertexCount, std::vector<Ends> ends)
    : mVertexCount(vertexCount), mEnds(std::move(ends)), mEdgeCount(mEnds.size()) {
    assert(std::all_of(mEnds.begin(), mEnds.end(), [&](const Ends& edge) {
        return edge.first < vertexCount && edge.second < vertexCount;
    }));
    PairOddVertices();
    LinkVertices();
}

void CutGraph::Walk(const TrailVisitor& visit) {
    mUsed.assign(mEnds.size(), false);
    mNext.assign(mFirst.begin(), mFirst.end() - 1);
    // A walk takes at most every edge: room for that at once, backed only where used, spares the
    // copies of growing.
    std::vector<Arrival> stack;
    std::vector<Step> circuit;
    stack.reserve(mEnds.size() + 1);
    circuit.reserve(mEnds.size());
    for (std::uint32_t vertex = 0; vertex < mVertexCount; ++vertex) {
        if (HasUnusedEdge(vertex))
            WalkFrom(vertex, stack, circuit, visit);
    }
}

std::uint32_t CutGraph::Other(std::uint32_t edge, std::uint32_t vertex) const {
    return mEnds[edge].first == vertex ? mEnds[edge].second : mEnds[edge].first;
}

// The cursor never moves back, for a used edge stays used until the next walk, so a walk's
// scanning grows only with the number of edges. A loop's second entry is passed over as used.
bool CutGraph::HasUnusedEdge(std::uint32_t vertex) {
    std::uint32_t& next = mNext[vertex];
    while (next < mFirst[vertex + 1] && mUsed[mEdgesAt[next]])
        ++next;
    return next < mFirst[vertex + 1];
}

std::vector<std::uint32_t> CutGraph::Degrees() const {
    std::vector<std::uint32_t> degrees(mVertexCount);
    for (const auto& [from, to] : mEnds) {
        ++degrees[from];
        // A loop counts twice at its vertex: it fills two entries there and leaves the parity
        // alone.
        ++degrees[to];
    }
    return degrees;
}

void CutGraph::PairOddVertices() {
    const std::vector<std::uint32_t> degrees = Degrees();
    std::vector<std::uint32_t> part(mVertexCount);
    std::iota(part.begin(), part.end(), 0);
    const auto root = [&](std::uint32_t vertex) {
        while (part[vertex] != vertex)
            vertex = part[vertex] = part[part[vertex]];
        return vertex;
    };
    for (const auto& [from, to] : mEnds)
        part[root(from)] = root(to);
    const auto odd = std::count_if(degrees.begin(), degrees.end(),
                                   [](std::uint32_t degree) { return degree % 2 != 0; });
    mEnds.reserve(mEnds.size() + static_cast<std::size_t>(odd) / 2);
    // A part's degrees add up to an even number, so none of its odd vertices is left waiting.
    // Edges 0-1 and 1-2 give degrees 1, 2, 1: vertex 0 waits, and vertex 2 adds the edge 0-2.
    std::unordered_map<std::uint32_t, std::uint32_t> waiting; // a part's unpaired odd vertex
    for (std::uint32_t vertex = 0; vertex < mVertexCount; ++vertex) {
        if (degrees[vertex] % 2 == 0)
            continue;
        const auto [found, added] = waiting.try_emplace(root(vertex), vertex);
        if (!added) {
            mEnds.emplace_back(found->second, vertex);
            waiting.erase(found);
        }
    }
}

// The edges at each vertex, in the order of the edges: mEdgesAt from mFirst[v] to mFirst[v + 1].
void CutGraph::LinkVertices() {
    const std::vector<std::uint32_t> degrees = Degrees();
    mFirst.assign(std::size_t{mVertexCount} + 1, 0);
    // Degrees 2, 4, 2 give 0, 2, 6, 8: vertex 1 owns entries 2 to 5.
    std::partial_sum(degrees.begin(), degrees.end(), mFirst.begin() + 1);
    std::vector<std::uint32_t> fill(mFirst.begin(), mFirst.end() - 1);
    mEdgesAt.resize(mFirst.back());
    for (std::uint32_t edge = 0; edge < mEnds.size(); ++edge) {
        mEdgesAt[fill[mEnds[edge].first]++] = edge;
        mEdgesAt[fill[mEnds[edge].second]++] = edge;
    }
}

void CutGraph::WalkFrom(std::uint32_t start, std::vector<Arrival>& stack,
                        std::vector<Step>& circuit, const TrailVisitor& visit) {
    stack.assign(1, {start, 0});
    circuit.clear();
    while (!stack.empty()) {
        const Arrival arrival = stack.back();
        if (HasUnusedEdge(arrival.vertex)) {
            const std::uint32_t edge = mEdgesAt[mNext[arrival.vertex]];
            mUsed[edge] = true;
            stack.push_back({Other(edge, arrival.vertex), edge});
            continue;
        }
        // With no edge left here, the walk steps back; unused edges at an earlier vertex then
        // start a detour, which joins the circuit at that place. The first arrival came by no
        // edge, so it adds no step.
        stack.pop_back();
        // The circuit comes out backwards: each step arrives where the one before it began.
        if (!stack.empty())
            circuit.push_back({arrival.via, mEnds[arrival.via].second != arrival.vertex});
    }
    std::reverse(circuit.begin(), circuit.end());
    const auto lastAdded = std::find_if(circuit.rbegin(), circuit.rend(),
                                        [&](const Step& step) { return IsAdded(step.edge); });
    if (lastAdded == circuit.rend()) {
        visit(circuit, true);
        return;
    }
    // Round the circuit from just after an added edge, so that each trail, ending at an added
    // edge, lies in one piece.
    std::rotate(circuit.begin(), lastAdded.base(), circuit.end());
    // With added edge 3, the circuit 2 0 3 1 has become 1 2 0 3, which gives the trail 1 2 0.
    auto trail = circuit.begin();
    for (auto step = circuit.begin(); step != circuit.end(); ++step) {
        if (!IsAdded(step->edge))
            continue;
        if (trail != step)
            visit({trail, step}, false);
        trail = step + 1;
    }
}

} // namespace kortiva::render
