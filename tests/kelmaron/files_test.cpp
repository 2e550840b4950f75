/*
 * Tests loading games from plain, gzip and zip files and writing files so that a failure leaves
 * the old one whole. Each test builds its files in a sandbox folder of its own. Damaged archives
 * are made by writing a good one, reading it back and changing bytes in it, and failures are
 * checked through both the result and the last error's text.
 */
#include "kelmaron/files.h"
#include "kelmaron/game_file.h"
#include "support/file_size_limit.h"
#include "support/sandbox.h"

#include <gmock/gmock.h>
#include <minizip/zip.h>
#include <zlib.h>

using testing::HasSubstr;

namespace {

std::string WriteGzip(const std::string& path, const std::string& contents) {
    gzFile file = gzopen(path.c_str(), "wb1");
    gzwrite(file, contents.data(), contents.size());
    gzclose(file);
    return path;
}

// Each member is stored unpacked and holds "data of <its name>".
std::string WriteZip(const std::string& path, std::initializer_list<std::string> names) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const std::string& name : names) {
        const std::string contents = "data of " + name;
        zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, contents.data(), contents.size());
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

TEST(GameFile, ReadsEveryFormAndFindsItsExtension) {
    const Sandbox box;
    // Packing is recognised by content, so y.sgx is unpacked despite its name. A final .gz is
    // dropped only if another extension precedes it. From a zip comes the first member with a
    // known extension in either case, so Game.PCE wins over b.pce; if none fits, the first member
    // is taken.
    const struct {
        std::string path, data, ext;
    } cases[] = {
        {box.Write("a.b.pce", "x"), "x", "pce"},
        {WriteGzip(box.Path("x.pce.gz"), "packed"), "packed", "pce"},
        {WriteGzip(box.Path("x.gz"), "packed"), "packed", "gz"},
        {WriteGzip(box.Path("y.sgx"), "packed"), "packed", "sgx"},
        {WriteZip(box.Path("1.zip"), {"readme.txt", "Game.PCE", "b.pce"}), "data of Game.PCE",
         "PCE"},
        {WriteZip(box.Path("2.zip"), {"readme.txt", "data.dat"}), "data of readme.txt", "txt"},
    };
    for (const auto& [path, data, ext] : cases) {
        const auto file = GameFile_Open(path, kGameExtensions);
        ASSERT_TRUE(file) << path;
        EXPECT_EQ(AsText(file->data), data);
        EXPECT_EQ(file->ext, ext);
    }
}

TEST(GameFile, RefusesWhatIsDamagedOrTooLarge) {
    const Sandbox box;
    std::string zip = FileText(WriteZip(box.Path("good.zip"), {"a.pce"}));
    // The member is stored, so its text can be found in the archive and altered, leaving the
    // recorded CRC wrong.
    zip[zip.find("data of")] ^= 1;
    std::string gzip = FileText(WriteGzip(box.Path("good.gz"), std::string(1000, 'x')));
    // A gzip file ends with four bytes of CRC and four of length. Cutting ten removes both and the
    // end of the data, while the change below hits the CRC alone.
    const std::string cut = gzip.substr(0, gzip.size() - 10);
    gzip[gzip.size() - 8] ^= 1;
    std::filesystem::resize_file(box.Write("big.pce", ""), kMaxGameFileSize + 1);

    const std::pair<std::string, const char*> cases[] = {
        {box.Path("missing.pce"), "No such file"},
        {box.Path(""), "Is a directory"},
        {box.Write("crc.zip", zip), "ZIP CRC error"},
        {box.Write("crc.pce.gz", gzip), "damaged"},
        {box.Write("cut.pce.gz", cut), "damaged"},
        {box.Path("big.pce"), "maximum size allowed is 67108864 bytes."},
        {WriteGzip(box.Path("big.gz"), std::string(kMaxGameFileSize + 1, 0)), "too large"},
    };
    // The big.gz case is small on disk, so the limit must also hold for the unpacked size.
    for (const auto& [path, reason] : cases) {
        EXPECT_FALSE(GameFile_Open(path, kGameExtensions)) << path;
        EXPECT_THAT(KLRN_TakeLastError(), HasSubstr(reason));
    }

    // The limit itself is still allowed; only one byte more was refused.
    std::filesystem::resize_file(box.Path("big.pce"), kMaxGameFileSize);
    EXPECT_TRUE(GameFile_Open(box.Path("big.pce"), kGameExtensions));
}

TEST(WriteFile, AFullDiskLeavesTheOldFileWholeAndNothingElse) {
    const Sandbox box;
    const std::string path = box.Write("save", "old");

    for (const size_t size : {100, 100'000}) { // The first fails only when the file is closed.
        // The temporary limit lasts until the end of this expression, so it covers the write but
        // not the checks after it.
        const bool written = (FileSizeLimit(10), KLRN_WriteFile(path, Bytes(size)));
        EXPECT_FALSE(written);
        EXPECT_THAT(KLRN_TakeLastError(), HasSubstr("Error writing to"));
        EXPECT_EQ(FileText(path), "old");
        // The one entry is the old file, so no half-written temporary remains.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box.Path("")), {}), 1);
    }
}

TEST(WriteFile, ReplacesWhatALinkPointsAtOnlyOnCommit) {
    const Sandbox box;
    const std::string target = box.Write("target", "old");
    std::filesystem::create_symlink(target, box.Path("link"));

    // The link is followed to its target, which keeps its old contents until Commit.
    PendingFile file(box.Path("link"));
    ASSERT_TRUE(file.Write({AsBytes("ne"), AsBytes("w")}));
    EXPECT_EQ(FileText(target), "old");
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(FileText(target), "new");
}

} // namespace
