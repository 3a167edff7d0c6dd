/**********************************************************************************************
 *  capture_file.h - the files screenshots and recordings are written to
 *
 *  Every capture goes to a new file at the first free number in the working directory, so an
 *  earlier capture is never replaced, and every write is checked, keeping the system's reason
 *  for the first failure.
 **********************************************************************************************/
#pragma once

#include <cstddef>

constexpr int CAPTURE_MAX_FILES = 1000; // numbers 000 to 999

// A capture file being written. error keeps the system's error number of the first failure.
struct CaptureFile {
    int handle = -1;
    int error = 0;
    char name[64] = {};
};

// Creates a new file named by pattern ("screenshot%03i.png") at the first number that names
// no file yet (a name that exists in any form, even a dangling link, is passed over). On
// failure file.error tells why; EEXIST when all numbers are taken.
bool CreateCaptureFile(const char *pattern, CaptureFile &file);
// Writes all bytes or fails; after a failure every later write fails too
bool WriteCaptureBytes(CaptureFile &file, const void *bytes, size_t size);
// Closes the file; false when the file did not end complete (an earlier or the close's error)
bool CloseCaptureFile(CaptureFile &file);
// Closes and removes an unfinished capture
void DiscardCaptureFile(CaptureFile &file);
