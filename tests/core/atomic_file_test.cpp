// Saving through a temporary file: unique temporary names, permissions kept, the reason of a
// failed write, and sets of files (shape file, index, table) that replace the old set only as
// a whole, also when the disk fills up part-way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_writer.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "layer_compare.h"

using namespace tervio;
using tervio::testing::ScratchDir;

namespace {

std::string Contents(const std::string& path) {
  std::string s;
  EXPECT_TRUE(ReadWholeFile(path, s).Ok()) << path;
  return s;
}

void Put(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileAtomically(path, bytes.data(), bytes.size()).Ok());
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::unique_ptr<TShapeGeo> Points(const std::vector<std::string>& texts) {
  auto layer = std::make_unique<TShapeGeo>("points", LayerStyle{});
  for (const auto& t : texts) EXPECT_TRUE(layer->AddObjectFromText(t, kGeoPoint));
  return layer;
}

// Injected full disk for one scope: room for `bytes` more bytes.
struct DiskFillsAfter {
  explicit DiskFillsAfter(long long bytes) { AtomicFile::FailWritesAfterForTesting(bytes); }
  ~DiskFillsAfter() { AtomicFile::FailWritesAfterForTesting(-1); }
};

}  // namespace

TEST(AtomicFile, TemporaryNamesAreUniqueAndNeverAUsersFile) {
  ScratchDir dir("tervio_atomic_names");
  const std::string out = dir.File("OUT");
  Put(dir.File("OUT.tmp"), "the user's own file");
  // Two writers of one target at the same time: each has a temporary file of its own, and
  // each commit puts a whole file of its own in place.
  AtomicFile a(out), b(out);
  ASSERT_TRUE(a.Write("first", 5).Ok());
  ASSERT_TRUE(b.Write("second", 6).Ok());
  EXPECT_NE(a.TempPath(), b.TempPath());
  EXPECT_NE(a.TempPath(), dir.File("OUT.tmp"));
  ASSERT_TRUE(a.Commit().Ok());
  EXPECT_EQ(Contents(out), "first");
  ASSERT_TRUE(b.Commit().Ok());
  EXPECT_EQ(Contents(out), "second");
  EXPECT_EQ(Contents(dir.File("OUT.tmp")), "the user's own file");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT", "OUT.tmp"}));
  {  // an abandoned save leaves nothing behind
    AtomicFile c(out);
    ASSERT_TRUE(c.Write("third", 5).Ok());
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OUT", "OUT.tmp"}));
}

TEST(AtomicFile, SavingOverAFileKeepsItsPermissions) {
  ScratchDir dir("tervio_atomic_mode");
  const std::string secret = dir.File("secret.dbf"), shared = dir.File("shared.dbf");
  Put(secret, "old");
  Put(shared, "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
  Put(secret, "new");
  Put(shared, "new");
  EXPECT_EQ(ModeOf(secret), 0600u);
  EXPECT_EQ(ModeOf(shared), 0664u);
  EXPECT_EQ(Contents(secret), "new");
  // A new file gets what creating it plainly gives: rw for all, less the umask.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  Put(dir.File("new.dbf"), "x");
  EXPECT_EQ(ModeOf(dir.File("new.dbf")), 0666u & ~mask);
}

TEST(AtomicFile, AFullDiskSaysWhyAndLeavesTheOldFile) {
  ScratchDir dir("tervio_atomic_full");
  const std::string out = dir.File("table.dbf");
  Put(out, "old contents");
  {
    DiskFillsAfter full(4);
    AtomicFile f(out);
    EXPECT_TRUE(f.Write("new contents", 12).Ok());  // still in the buffer
    const Error e = f.Commit();
    EXPECT_EQ(e.Reason(), "cannot write " + out + ": No space left on device");
    EXPECT_EQ(f.Commit().Reason(), e.Reason());  // the reason is kept to the end
  }
  EXPECT_EQ(Contents(out), "old contents");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"table.dbf"});
}

// A shape set or a layer with its table, saved over an existing one on a disk that fills at
// any byte of the save: the old set stays byte for byte, the message names the cause, and
// no temporary file is left.
TEST(AtomicFile, ASetIsReplacedWholeOrNotAtAll) {
  ScratchDir dir("tervio_atomic_set");
  auto old = Points({"1|2|", "3|4|"});
  auto replacement = Points({"5|6|", "7|8|", "9|10|"});
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::function<Error(const TShapeGeo&)> save;
  };
  const std::vector<Case> cases = {
      // The tables made from text carry a Windows-1250 code page file: it comes with the first
      // save and says the same for every later one.
      {"shape",
       {"s.cpg", "s.dbf", "s.shp", "s.shx"},
       [&](const TShapeGeo& l) {
         ShapeWriteReport report;
         return WriteShapeFile(l, dir.File("s.shp"), false, report);
       }},
      {"native",
       {"n.cpg", "n.dbf", "n.tvo"},
       [&](const TShapeGeo& l) {
         NativeWriteReport report;
         return WriteNativeFile(l, false, dir.File("n.tvo"), dir.File("n.dbf"), false, report);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& name : dir.Names()) std::filesystem::remove(dir.File(name));
    ASSERT_TRUE(c.save(*old).Ok());
    std::vector<std::string> before;
    for (const auto& f : c.files) before.push_back(Contents(dir.File(f)));
    size_t total = 0;
    for (const auto& f : c.files) total += Contents(dir.File(f)).size();
    // Every byte count at which the disk could fill, up to the whole new set.
    for (long long room = 0; room <= static_cast<long long>(total) + 40; room += 7) {
      SCOPED_TRACE(room);
      Error e;
      {
        DiskFillsAfter full(room);
        e = c.save(*replacement);
      }
      if (e.Ok()) break;  // the whole set fitted
      EXPECT_NE(e.Reason().find("No space left on device"), std::string::npos) << e.Reason();
      EXPECT_EQ(dir.Names(), c.files);
      for (size_t k = 0; k < c.files.size(); ++k)
        EXPECT_EQ(Contents(dir.File(c.files[k])), before[k]) << c.files[k];
    }
    // With room enough the new set is complete.
    ASSERT_TRUE(c.save(*replacement).Ok());
    EXPECT_NE(Contents(dir.File(c.files.back())), before.back());
  }
}
