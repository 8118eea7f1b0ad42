// pread and pwrite for the host library's spool stream on Windows, whose C
// library has neither: a seek, then a read or a write.  The host runs on one
// thread, so nothing moves the file position in between.
#pragma once

#include <io.h>
#include <stdio.h>
#include <sys/types.h>

inline ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _read(fd, buffer, static_cast<unsigned>(count));
}

inline ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _write(fd, buffer, static_cast<unsigned>(count));
}
