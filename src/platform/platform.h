// The operating-system services the reader calls, as plain functions.  Each
// build links one implementation: posix_*.cpp on Linux; a Win32 one takes
// their place there.  Paths inside the reader use the backslash form
// ("dir\file.htm"); the implementation converts to and from the native form
// at this boundary.
#pragma once

#include <cstdint>

#include "platform/cursor.h"

// The longest path the reader keeps, terminator included.
inline constexpr int32_t kPathSize = 512;

// True when a file or folder of that name exists.  Paths of kPathSize bytes
// or more do not exist.
bool fileExists(const char* path);

// Sends a message to the host window; a null window answers 0.
intptr_t sendHostMessage(void* hostWindow, uint32_t message, uintptr_t wParam, void* lParam);

// Asks the host window for the path of the current document, in the
// reader's backslash form, cut to capacity - 1 bytes.  0 when the host gave
// none (path is then empty).
int32_t askDocumentPath(void* hostWindow, char* path, int32_t capacity);

// Asks the host window to open a local file given in the reader's form.
void openLocalFile(void* hostWindow, const char* path);

// Nonzero when a mail program can be started.
int32_t mailAvailable();

// Opens a new message to `address`, with the address as its subject, and
// waits until the mail program returns.
void sendMail(void* hostWindow, const char* address);
