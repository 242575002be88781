/*
 * Maps the classic BASIC error numbers named in err to their standard English descriptions, which
 * FileError takes as its text when it is built from a number alone.
 */
#include "platform/fileerror.h"

namespace kyv {

QString error_description(int number) {
    // A new number needs both a constant in err and a case here to get its own text.
    switch (number) {
        case err::kInvalidCall:
            return QStringLiteral("Invalid procedure call or argument");
        case err::kOverflow:
            return QStringLiteral("Overflow");
        case err::kSubscript:
            return QStringLiteral("Subscript out of range");
        case err::kTypeMismatch:
            return QStringLiteral("Type mismatch");
        case err::kBadFileName:
            return QStringLiteral("Bad file name or number");
        case err::kFileNotFound:
            return QStringLiteral("File not found");
        case err::kFileAlreadyOpen:
            return QStringLiteral("File already open");
        case err::kDiskFull:
            return QStringLiteral("Disk full");
        case err::kInputPastEnd:
            return QStringLiteral("Input past end of file");
        case err::kPermissionDenied:
            return QStringLiteral("Permission denied");
        case err::kPathFileAccess:
            return QStringLiteral("Path/File access error");
        case err::kPathNotFound:
            return QStringLiteral("Path not found");
        // Any other number, zero or negative included, gets this generic text, so the result is
        // never empty.
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

}  // namespace kyv
