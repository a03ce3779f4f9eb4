/*
 * Runs a table of errno values through dos_error_from_errno and compares each with the DOS code
 * expected for it; several errno values share one code.
 */
#include "platform/kernel/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(DosErrorFromErrno, MapsEveryErrnoTheServicesMeet) {
  // On Linux EAGAIN and EWOULDBLOCK are the same number, so their rows must agree. ENOENT gives 2,
  // file not found, while ENOTDIR gives 3, path not found.
  const struct {
    int error_number;
    int dos;
  } cases[] = {
      {0, 0},        {ENOENT, 2},     {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},
      {ENFILE, 4},   {EACCES, 5},     {EPERM, 5},    {EROFS, 5},        {EISDIR, 5},  {EBADF, 6},
      {ENOMEM, 8},   {EIO, 31},       {EAGAIN, 32},  {EWOULDBLOCK, 32}, {EBUSY, 32},  {ETXTBSY, 32},
      {EDEADLK, 33}, {ENOLCK, 36},    {ENOSPC, 112}, {EDQUOT, 112},     {EFBIG, 112}, {EEXIST, 80},
      {EINVAL, 87},  {EOVERFLOW, 87}, {EXDEV, 31},   {ECONNRESET, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos_error_from_errno(c.error_number), c.dos) << "errno " << c.error_number;
  }
}

}  // namespace
}  // namespace platform
