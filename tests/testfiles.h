#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string_view>

namespace kortiva::testing {

// Writes the bytes as the whole file, replacing what was there.
inline void WriteFile(const QString& path, std::string_view bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

} // namespace kortiva::testing
