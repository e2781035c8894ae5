/*
 * Hands a Qt path, in the file system's own encoding, to the byte-string overload.
 */
#include "platform/sequentialinput.h"

#include <QFile>
#include <QString>

namespace kortiva::platform {

void OpenForInput(const QString& path, int fileNumber) {
    OpenForInput(QFile::encodeName(path).toStdString(), fileNumber);
}

} // namespace kortiva::platform
