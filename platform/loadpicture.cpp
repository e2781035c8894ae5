/*
 * Decodes a picture file with its pixels as stored, leaving any orientation metadata unapplied.
 */
#include "platform/loadpicture.h"

#include <QImageReader>

namespace kortiva::platform {

QImage LoadPicture(const QString& fileName) {
    if (fileName.isEmpty())
        return {};
    QImageReader reader(fileName);
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace kortiva::platform
