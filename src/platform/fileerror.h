// Run-time errors of file and data handling, numbered as the classic BASIC
// run time numbers them. Several messages of the program show the number
// (for example "Not a valid file! Line: ... Error: 62"), so the numbers are
// part of what the user sees.
#pragma once

#include <QString>
#include <exception>

namespace kyv {

namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscript = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// The standard description of an error number ("Input past end of file").
QString error_description(int number);

class FileError : public std::exception {
public:
    // Why a reader refused a path before reading it: it is no regular file
    // (a folder, a device, a pipe), or it is larger than any file of its kind
    // (the description then names the limit); both carry error number 75. Or
    // it is a link to something that is not there (the description names
    // what it points to): error 53, as for a missing file, but the link is
    // there and is the user's.
    enum class Refusal { None, NotAFile, TooLarge, BrokenLink };

    explicit FileError(int number) : number_(number), text_(error_description(number)) {}
    FileError(int number, QString text) : number_(number), text_(std::move(text)) {}
    FileError(Refusal refusal, QString text)
        : number_(refusal == Refusal::BrokenLink ? err::kFileNotFound : err::kPathFileAccess),
          text_(std::move(text)),
          refusal_(refusal) {}
    int number() const { return number_; }
    const QString& description() const { return text_; }
    Refusal refusal() const { return refusal_; }
    bool too_large() const { return refusal_ == Refusal::TooLarge; }
    // Why the file could not be read, for a message that names the file
    // itself: the system's reason ("Permission denied", "No such file or
    // directory"), or the refusal's.
    QString reason() const {
        return refusal_ == Refusal::NotAFile ? QStringLiteral("It is not a regular file.") : text_;
    }
    // Nothing is there at all: the file is missing, as a first start finds
    // it (a link that points nowhere is no missing file).
    bool missing() const { return number_ == err::kFileNotFound && refusal_ == Refusal::None; }
    const char* what() const noexcept override { return "file error"; }

private:
    int number_;
    QString text_;
    Refusal refusal_ = Refusal::None;
};

}  // namespace kyv
