/**********************************************************************************************
 *  capture_file.cpp - new capture files at the first free number, with checked writes
 **********************************************************************************************/
#include "presentation/capture_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Bytes go out exactly as given (Windows would otherwise write each 0x0A as 0x0D 0x0A), and
// the file is not handed on to programs started meanwhile. Each system has its own spelling of
// these; where one does not exist, nothing needs asking for.
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_NOINHERIT
#define O_NOINHERIT 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
constexpr int CAPTURE_OPEN_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_NOINHERIT | O_CLOEXEC;

bool CreateCaptureFile(const char *pattern, CaptureFile &file)
{
    file = CaptureFile{};
    for (int n = 0; n < CAPTURE_MAX_FILES; n++) {
        std::snprintf(file.name, sizeof(file.name), pattern, n);
        // O_EXCL: a name that exists is passed over, even one another program creates meanwhile
        file.handle = open(file.name, CAPTURE_OPEN_FLAGS, 0666);
        if (file.handle >= 0) return true;
        if (errno != EEXIST) break;
    }
    // Nothing was created (EEXIST: every number is taken); no name that a removal could take
    file.error = errno;
    file.name[0] = '\0';
    return false;
}

bool WriteCaptureBytes(CaptureFile &file, const void *bytes, size_t size)
{
    if (file.error != 0) return false;
    if (file.handle < 0) {
        file.error = EBADF;
        return false;
    }
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t written = write(file.handle, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            file.error = written < 0 ? errno : ENOSPC;
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CloseCaptureFile(CaptureFile &file)
{
    if (file.handle >= 0) {
        if (close(file.handle) != 0 && file.error == 0) file.error = errno;
        file.handle = -1;
    }
    return file.error == 0;
}

void DiscardCaptureFile(CaptureFile &file)
{
    CloseCaptureFile(file);
    if (file.name[0] != '\0') unlink(file.name);
}
