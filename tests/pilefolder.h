#pragma once

#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kortiva::testing {

// A fresh folder for the pile files and outputs of one test.
class PileFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }

    std::string PathOf(const std::string& name) const {
        return mFolder.filePath(QString::fromStdString(name)).toStdString();
    }

    std::string WritePile(const std::string& text, const std::string& name = "pile.txt") {
        const std::string path = PathOf(name);
        WriteFile(QString::fromStdString(path), text);
        return path;
    }

    QTemporaryDir mFolder;
};

inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace kortiva::testing
