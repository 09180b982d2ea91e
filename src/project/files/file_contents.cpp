#include "project/files/file_contents.h"

#include "project/state/errors.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/utf8.h>
#include <wx/intl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvn {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

// A descriptor for reading the regular file at path, -1 for anything else.
// The open never blocks: a FIFO (also one put in the file's place after a
// check) opens at once and is refused. Reads on a regular file never wait,
// whatever O_NONBLOCK says.
int OpenRegularForReading(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads at most limit + 1 bytes straight into the buffer, so that a file
// that grew past the limit after its size was taken is still noticed.
bool ReadAllBytes(const std::string& path, std::string& bytes, size_t expected) {
    const int fd = OpenRegularForReading(path);
    if (fd < 0) {
        return false;
    }
    const size_t most = static_cast<size_t>(MAX_FILE_CONTENTS_SIZE) + 1;
    size_t used = 0;
    bytes.resize(std::min(most, std::max<size_t>(expected + 1, 4096)));
    bool ok = true;
    while (used < most) {
        if (used == bytes.size()) {
            bytes.resize(std::min(most, bytes.size() * 2));
        }
        const ssize_t got = read(fd, &bytes[used], bytes.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        used += static_cast<size_t>(got);
    }
    bytes.resize(used);
    close(fd);
    return ok;
}

}  // namespace

// The name of the charset: a Unicode signature's, "UTF-8" for valid UTF-8
// without NUL bytes (the detector calls plain ASCII ISO-8859-1, which cannot
// hold what the user types next, and may call short UTF-8 texts a Latin
// charset), else the detector's best match. Empty when none is found.
std::string DetectCharset(const std::string& bytes, bool& hasSignature) {
    const int32_t length = static_cast<int32_t>(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t signatureLength = 0;
    const char* signature = ucnv_detectUnicodeSignature(bytes.data(), length, &signatureLength, &status);
    if (U_SUCCESS(status) && signature) {
        hasSignature = true;
        return signature;
    }
    hasSignature = false;
    if (IsValidUtf8(bytes.data(), bytes.size()) && !memchr(bytes.data(), 0, bytes.size())) {
        return "UTF-8";
    }
    status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    if (U_FAILURE(status)) {
        return std::string();
    }
    ucsdet_setText(detector.get(), bytes.data(), length, &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    const char* name = match && U_SUCCESS(status) ? ucsdet_getName(match, &status) : nullptr;
    return name && U_SUCCESS(status) ? std::string(name) : std::string();
}

namespace {

bool IsLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The file a path finally names, following symbolic links (also a dangling
// one, whose target is then created).
std::string ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40 && IsLink(path); ++hops) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
        if (length <= 0) {
            break;
        }
        std::string next(target, static_cast<size_t>(length));
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
    return path;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A new file beside the target, only ours (O_EXCL), with the permissions a
// new file gets under the umask.
int CreateSibling(const std::string& target, std::string& siblingPath) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        siblingPath = dir + "." + name + ".qvn-save-" + std::to_string(getpid()) + "-" +
                      std::to_string(counter.fetch_add(1));
        const int fd = open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Writes the bytes to a sibling and renames it over the target. When the
// directory takes no new file but the file itself is writable, the file is
// rewritten in place: the room for the new bytes is taken first, so that a
// full disk fails the save before the old bytes are touched instead of
// leaving a cut file (the bytes are already converted, nothing else can fail
// half-way).
// 0 when the file was replaced, else the system's error number of the
// first step that failed.
int ReplaceFile(const std::string& target, const std::string& bytes) {
    struct stat original;
    const bool exists = stat(target.c_str(), &original) == 0;
    std::string sibling;
    const int fd = CreateSibling(target, sibling);
    if (fd < 0) {
        const int error = errno;
        if (!exists || (error != EACCES && error != EPERM)) {
            return error;
        }
        const int inPlace = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (inPlace < 0) {
            return errno;
        }
        int failed = bytes.empty() ? 0 : posix_fallocate(inPlace, 0, static_cast<off_t>(bytes.size()));
        if (failed == 0 && (!WriteAll(inPlace, bytes) || ftruncate(inPlace, static_cast<off_t>(bytes.size())) != 0)) {
            failed = errno;
        }
        if (close(inPlace) != 0 && failed == 0) {
            failed = errno;
        }
        return failed;
    }
    int failed = WriteAll(fd, bytes) ? 0 : errno;
    if (failed == 0 && exists) {
        fchmod(fd, original.st_mode & 07777);
        if (fchown(fd, original.st_uid, original.st_gid) != 0) {
            // Not ours to give away: the file keeps our ownership.
        }
    }
    if (failed == 0 && fsync(fd) != 0) {
        failed = errno;
    }
    if (close(fd) != 0 && failed == 0) {
        failed = errno;
    }
    if (failed == 0 && rename(sibling.c_str(), target.c_str()) != 0) {
        failed = errno;
    }
    if (failed != 0) {
        unlink(sibling.c_str());
    }
    return failed;
}

// Notes where the first character the charset cannot hold starts (UTF-16
// offset) and stops the conversion there.
struct UnencodableClass {
    const UChar* Start = nullptr;
    int32_t Offset = -1;
};

void StopAtUnencodable(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t length, UChar32,
                       UConverterCallbackReason reason, UErrorCode*) {
    auto* found = static_cast<UnencodableClass*>(const_cast<void*>(context));
    if (reason <= UCNV_IRREGULAR && found->Offset < 0 && found->Start) {
        found->Offset = static_cast<int32_t>(args->source - found->Start) - length;
    }
}

// The text in the charset, or false when a character cannot be represented
// (no substitution: a save must never silently change the text); then
// unencodable gets the UTF-16 offset of the first such character, or -1 when
// the charset itself is unknown.
bool Encode(const UnicodeString& text, const std::string& charset, std::string& bytes, int32_t& unencodable) {
    unencodable = -1;
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(charset.c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        return false;
    }
    UnencodableClass found;
    found.Start = text.getBuffer();
    ucnv_setFromUCallBack(converter.get(), StopAtUnencodable, &found, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return false;
    }
    const int32_t needed =
        ucnv_fromUChars(converter.get(), nullptr, 0, text.getBuffer(), text.length(), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && status != U_STRING_NOT_TERMINATED_WARNING && U_FAILURE(status)) {
        unencodable = std::max<int32_t>(found.Offset, 0);
        return false;
    }
    bytes.assign(static_cast<size_t>(needed) + 1, '\0');
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter.get());
    const int32_t wrote = ucnv_fromUChars(converter.get(), &bytes[0], needed + 1, text.getBuffer(),
                                          text.length(), &status);
    if (U_FAILURE(status)) {
        unencodable = std::max<int32_t>(found.Offset, 0);
        return false;
    }
    bytes.resize(static_cast<size_t>(wrote));
    return true;
}

// The 1-based line and column (in characters) of the UTF-16 offset, and the
// character there.
void LocateUnencodable(const UnicodeString& text, int32_t offset, WriteFileFailureClass& failure) {
    offset = std::min(offset, text.length());
    int line = 1;
    int32_t lineStart = 0;
    for (int32_t i = 0; i < offset; ++i) {
        const UChar unit = text.charAt(i);
        if (unit == u'\n' || (unit == u'\r' && (i + 1 >= text.length() || text.charAt(i + 1) != u'\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    failure.Line = line;
    failure.Column = text.countChar32(lineStart, offset - lineStart) + 1;
    failure.Character = offset < text.length() ? text.char32At(offset) : 0;
}

std::string SignatureBytes(const wxString& charset) {
    if (charset.IsSameAs("UTF-8", false)) {
        return "\xEF\xBB\xBF";
    }
    if (charset.IsSameAs("UTF-16LE", false)) {
        return "\xFF\xFE";
    }
    if (charset.IsSameAs("UTF-16BE", false)) {
        return "\xFE\xFF";
    }
    return std::string();
}

}  // namespace

bool IsValidUtf8(const char* data, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < length) {
        // Runs of ASCII go 32, then eight bytes at a time.
        while (i + 32 <= length) {
            uint64_t words[4];
            memcpy(words, bytes + i, sizeof(words));
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) {
                break;
            }
            i += 32;
        }
        while (i + 8 <= length) {
            uint64_t word;
            memcpy(&word, bytes + i, sizeof(word));
            if (word & 0x8080808080808080ULL) {
                break;
            }
            i += 8;
        }
        if (i >= length) {
            break;
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF.
        size_t extra;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + extra >= length) {
            return false;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high) {
            return false;
        }
        for (size_t k = 2; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

bool IsNonUtf8FileName(const wxString& fullPath) {
    const wxCharBuffer native = fullPath.fn_str();
    return native.data() && !IsValidUtf8(native.data(), native.length());
}

wxString EscapedFileName(const char* bytes) {
    const int32_t length = static_cast<int32_t>(std::strlen(bytes));
    std::string shown;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            for (int32_t k = start; k < i; ++k) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned char>(bytes[k]));
                shown += escape;
            }
        } else {
            shown.append(bytes + start, static_cast<size_t>(i - start));
        }
    }
    return wxString::FromUTF8(shown.c_str());
}

wxString EscapedFileName(const wxString& fullPath) {
    if (!IsNonUtf8FileName(fullPath)) {
        return fullPath;
    }
    return EscapedFileName(fullPath.fn_str().data());
}

namespace {

// CheckFileBeforeReading, with the size of the file when it is one to read.
ReadFileResult CheckFile(const std::string& path, const wxString& fullPath, int64_t& size) {
    if (IsNonUtf8FileName(fullPath)) {
        return READ_FILE_NAME_NOT_UTF8;
    }
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return READ_FILE_ERROR;
    }
    // A FIFO, socket or device could block the reader for good or never end.
    if (!S_ISREG(info.st_mode)) {
        return READ_FILE_NOT_REGULAR;
    }
    size = static_cast<int64_t>(info.st_size);
    return size > MAX_FILE_CONTENTS_SIZE ? READ_FILE_TOO_LARGE : READ_FILE_OK;
}

}  // namespace

void LogReadFileFailure(ReadFileResult result, const wxString& fullPath, bool warning) {
    EditorErrorTypes error = ERR_FILE_LOAD;
    switch (result) {
        case READ_FILE_OK: return;
        case READ_FILE_ERROR: error = ERR_FILE_LOAD; break;
        case READ_FILE_CHARSET_ERROR: error = ERR_CHARSET_DETECTION; break;
        case READ_FILE_TOO_LARGE: error = ERR_FILE_TOO_LARGE; break;
        case READ_FILE_NOT_REGULAR: error = ERR_FILE_NOT_REGULAR; break;
        case READ_FILE_NAME_NOT_UTF8: error = ERR_FILE_NAME_NOT_UTF8; break;
    }
    if (warning) {
        EditorLogWarning(error, EscapedFileName(fullPath));
    } else {
        EditorLogError(error, EscapedFileName(fullPath));
    }
}

ReadFileResult CheckFileBeforeReading(const wxString& fullPath) {
    int64_t size = 0;
    return CheckFile(WxToChar(fullPath), fullPath, size);
}

ReadFileResult ReadFileBytes(const wxString& fullPath, std::string& bytes) {
    bytes.clear();
    const std::string path = WxToChar(fullPath);
    int64_t size = 0;
    const ReadFileResult checked = CheckFile(path, fullPath, size);
    if (checked != READ_FILE_OK) {
        return checked;
    }
    if (!ReadAllBytes(path, bytes, static_cast<size_t>(size))) {
        return READ_FILE_ERROR;
    }
    if (static_cast<int64_t>(bytes.size()) > MAX_FILE_CONTENTS_SIZE) {
        return READ_FILE_TOO_LARGE;
    }
    return READ_FILE_OK;
}

ReadFileResult DecodeFileBytes(const std::string& bytes, UnicodeString& text, wxString& charset,
                               bool& hasSignature) {
    charset.clear();
    const std::string name = DetectCharset(bytes, hasSignature);
    if (name.empty()) {
        return READ_FILE_CHARSET_ERROR;
    }
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        return READ_FILE_CHARSET_ERROR;
    }
    // Bytes the charset does not define fail the read instead of becoming
    // substitution characters: such a text could never be saved back as the
    // bytes it came from (random bytes are often "detected" as a CJK charset).
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return READ_FILE_CHARSET_ERROR;
    }
    text = UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), converter.get(), status);
    if (hasSignature && text.length() > 0 && text.charAt(0) == 0xFEFF) {
        text.remove(0, 1);
    }
    charset = wxString::FromUTF8(name.c_str());
    return U_SUCCESS(status) && !text.isBogus() ? READ_FILE_OK : READ_FILE_CHARSET_ERROR;
}

ReadFileResult ReadFileContents(const wxString& fullPath, UnicodeString& text, wxString& charset,
                                bool& hasSignature) {
    charset.clear();
    std::string bytes;
    const ReadFileResult read = ReadFileBytes(fullPath, bytes);
    if (read != READ_FILE_OK) {
        return read;
    }
    return DecodeFileBytes(bytes, text, charset, hasSignature);
}

bool EncodeFileContents(const UnicodeString& text, const wxString& charset, bool writeSignature,
                        std::string& bytes, WriteFileFailureClass* failure) {
    const wxString charsetName = charset.empty() ? wxString("UTF-8") : charset;
    int32_t unencodable = -1;
    if (!Encode(text, WxToChar(charsetName), bytes, unencodable)) {
        if (failure) {
            *failure = WriteFileFailureClass();
            failure->Kind = unencodable < 0 ? WriteFileFailureClass::NO_CHARSET : WriteFileFailureClass::UNENCODABLE;
            if (unencodable >= 0) {
                LocateUnencodable(text, unencodable, *failure);
            }
        }
        return false;
    }
    if (writeSignature) {
        bytes.insert(0, SignatureBytes(charsetName));
    }
    return true;
}

namespace {

// Whether the leftover named by its suffix after ".qvn-save-" is stale: the
// process that wrote it ("PID-N") is gone, or, for the privileged copy's
// "XXXXXX", it is older than ten minutes (that copy runs for moments).
bool IsStaleSaveFile(const std::string& path, const std::string& suffix) {
    const size_t dash = suffix.find('-');
    if (dash != std::string::npos && dash > 0 && suffix.find_first_not_of("0123456789") == dash) {
        const long pid = std::strtol(suffix.c_str(), nullptr, 10);
        return pid > 0 && pid != static_cast<long>(getpid()) && kill(static_cast<pid_t>(pid), 0) != 0 &&
               errno == ESRCH;
    }
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && time(nullptr) - info.st_mtime > 600;
}

}  // namespace

FILE* OpenRegularFile(const std::string& path) {
    const int fd = OpenRegularForReading(path);
    if (fd < 0) {
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = fdopen(fd, "rb");
    if (!stream) {
        close(fd);
    }
    return stream;
}

void RemoveStaleSaveFiles(const wxString& fullPath) {
    const std::string path = ResolveLinks(WxToChar(fullPath));
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) {
        return;
    }
    const std::string dir = path.substr(0, slash + 1);
    const std::string prefix = "." + path.substr(slash + 1) + ".qvn-save-";
    DIR* entries = opendir(dir.c_str());
    if (!entries) {
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            IsStaleSaveFile(dir + name, name.substr(prefix.size()))) {
            unlink((dir + name).c_str());
        }
    }
    closedir(entries);
}

bool WriteFileContents(const wxString& fullPath, const wxString& text, const wxString& charset,
                       bool writeSignature) {
    WriteFileFailureClass ignored;
    return WriteFileContentsOrTellWhy(fullPath, text, charset, writeSignature, ignored);
}

bool WriteFileContentsOrTellWhy(const wxString& fullPath, const wxString& text, const wxString& charset,
                                bool writeSignature, WriteFileFailureClass& failure) {
    failure = WriteFileFailureClass();
    const wxString charsetName = charset.empty() ? wxString("UTF-8") : charset;
    const UnicodeString utf16 = WxToIcu(text);
    if (utf16.isEmpty() && !text.empty()) {
        failure.Kind = WriteFileFailureClass::OTHER;
        return false;  // the text itself did not convert; never write it as empty
    }
    std::string bytes;
    if (!EncodeFileContents(utf16, charsetName, writeSignature, bytes, &failure)) {
        return false;
    }
    const std::string path = WxToChar(fullPath);
    if (IsNonUtf8FileName(fullPath)) {
        // The UTF-8 form of the path names another file: never write there.
        failure.Kind = WriteFileFailureClass::NAME_NOT_UTF8;
        return false;
    }
    if (path.empty()) {
        failure.Kind = WriteFileFailureClass::OTHER;
        return false;
    }
    RemoveStaleSaveFiles(fullPath);
    const int error = ReplaceFile(ResolveLinks(path), bytes);
    if (error != 0) {
        failure.Error = error;
        failure.Kind = error == ENOSPC || error == EDQUOT ? WriteFileFailureClass::NO_SPACE
                       : error == ENOENT || error == ENOTDIR ? WriteFileFailureClass::NO_DIRECTORY
                       : error == EACCES || error == EPERM   ? WriteFileFailureClass::PERMISSION
                                                             : WriteFileFailureClass::OTHER;
    }
    return error == 0;
}

wxString WriteFailureMessage(const wxString& fullPath, const wxString& charset, const WriteFileFailureClass& failure) {
    wxString cause;
    switch (failure.Kind) {
        case WriteFileFailureClass::UNENCODABLE:
            cause = wxString::Format(_("the character %s (U+%04X) on line %d, column %d cannot be written in %s. "
                                       "Save As writes the file in UTF-8."),
                                     wxString(wxUniChar(static_cast<unsigned int>(failure.Character))),
                                     static_cast<unsigned int>(failure.Character), failure.Line, failure.Column,
                                     charset);
            break;
        case WriteFileFailureClass::NO_CHARSET:
            cause = wxString::Format(_("no converter knows the charset %s."), charset);
            break;
        case WriteFileFailureClass::NO_SPACE: cause = _("no space left on the device."); break;
        case WriteFileFailureClass::NO_DIRECTORY: cause = _("the directory no longer exists."); break;
        case WriteFileFailureClass::PERMISSION: cause = _("permission denied."); break;
        case WriteFileFailureClass::NAME_NOT_UTF8:
            cause = _("the file name is not valid UTF-8. Save As writes the text under another name.");
            break;
        default:
            cause = failure.Error != 0 ? wxString::FromUTF8(std::strerror(failure.Error)) + wxT(".")
                                       : wxString(_("the text could not be converted."));
            break;
    }
    return wxString::Format(_("Could not save %s: "), EscapedFileName(fullPath)) + cause;
}

}  // namespace qvn
