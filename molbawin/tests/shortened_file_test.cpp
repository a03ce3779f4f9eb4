// A shared index is read through a view of its file (platform/kernel/file_mapping.h).
// Another program that cuts the file short under a reader (nothing of ours does: index
// files only grow) takes away pages the view shows; the reader's calls then fail with read
// errors, as reads of the file itself would, and the process goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "molbawin.h"
#include "support/file_layer_support.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::Instance;
using varrec_test::TempDir;

constexpr int kKeyLength = 24;
constexpr int kKeys = 3000;

std::string key_of(int n) { return file_layer_test::numbered_key("cut", n, 6, kKeyLength); }

TEST(ShortenedFileTest, CallsOnASharedIndexCutShortUnderTheReaderFailWithReadErrors) {
  // Nothing left, or the header and the first nodes.
  for (const long kept_pages : {0, 1}) {
    SCOPED_TRACE(kept_pages);
    TempDir dir;
    const std::string file = dir.file("cut.idx");
    Instance reader("MCUTSHORT", 12, 3, 12);
    ASSERT_EQ(reader.init_result(), 0);
    ASSERT_EQ(LOCCREIDX(0, file.c_str(), kKeyLength, 0, 0, 0, 16384, 0), 0);
    for (int n = 0; n < kKeys; ++n) ASSERT_EQ(LOCADDKEY(0, key_of(n).data(), static_cast<uint32_t>(n + 1), 0), 0);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    ASSERT_EQ(LOCOPNFIL(0, file.c_str(), MOLBA_SHARED), 0);
    ASSERT_EQ(LOCEQLKEY(0, key_of(0).data()), 1u);

    ASSERT_EQ(::truncate(file.c_str(), kept_pages * sysconf(_SC_PAGESIZE)), 0);
    EXPECT_EQ(LOCEQLKEY(0, key_of(kKeys - 1).data()), 0u);
    EXPECT_EQ(ERRMOLBA(), MOLBA_ERR_READ);
    std::string found(kKeyLength, '\0');
    EXPECT_EQ(LOCGTEKEY(0, key_of(kKeys / 2).data(), found.data()), 0u);
    EXPECT_EQ(ERRMOLBA(), MOLBA_ERR_READ);
    EXPECT_EQ(LOCCLSFIL(0, 0), 0);
  }
}

}  // namespace
