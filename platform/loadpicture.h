#pragma once

#include <QImage>
#include <QString>

namespace kortiva::platform {

// Reads the picture file anew; a relative name is resolved against the current directory.
// An empty name, or a file that is missing or no picture, gives the empty picture (null).
QImage LoadPicture(const QString& fileName = {});

} // namespace kortiva::platform
