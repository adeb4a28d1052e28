/*
 * Tests TRegFileStore, which answers registry calls from a .reg text file. A caller opens a key,
 * gets a handle limited to the access it asked for, and passes it to QueryValue, SetStringValue
 * and CloseKey. Ordinary failures come back as Windows error codes, while a malformed or
 * unsuitable file raises ERegistryException. The file is the shared state: stores and processes
 * using one name see each other's changes, so the tests compare its bytes as well as the returned
 * values. Opens that might never end run in a child process with a time limit.
 */
#include "settings/RegFileStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/RegFile.h"
#include "settings/RegFileStoreIO.h"
#include "settings/RegistryException.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/RegTestFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

const std::string Product = "Software\\Ostrelund\\Trovask";
// CRLF line ends and a comment line are here so that a rewrite which normalised the text would
// show in the byte comparisons. There is a section for the full key path and none for its parents,
// yet Software can be opened as a key too.
const std::string StoreText =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; kept as written\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\r\n"
    "\"InstalledPath\"=\"/opt/trovask/\"\r\n"
    "\"PackageLocation\"=\"\"\r\n"
    "\"Number\"=dword:00000007\r\n";

class RegFileStoreTest : public ::testing::Test {
protected:
    TTempDir FDir;
    // Built from FDir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::string FFile = FDir.File("registry.reg");

    // Queries twice, as is usual with the Windows registry: a null buffer first to learn the size,
    // then a buffer of exactly that size. The result is the raw data, so a text value carries its
    // closing NUL and a dword is four bytes. An error of the first query, whatever its code, gives
    // the text for a missing value.
    std::string Value(TRegFileStore& store, TRegKey key, const std::string& name) {
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        if (store.QueryValue(key, name, type, nullptr, size) != ERROR_SUCCESS) return "<missing>";
        std::string data(size, '?');
        EXPECT_EQ(store.QueryValue(key, name, type, &data[0], size), ERROR_SUCCESS);
        return data;
    }
    // Directory iteration has no fixed order, so callers compare either a list of one name or the
    // count.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(RegFileStoreTest, AMissingFileIsAnEmptyRegistry) {
    TRegFileStore store(FFile);
    TRegKey key = 0;
    // Asking for write access must not create the file as long as create is false. The empty
    // subkey names the base key itself, and even that is not found without a file.
    for (std::uint32_t access : {KEY_QUERY_VALUE, KEY_ALL_ACCESS}) {
        EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, access, false, key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "", access, false, key), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(std::filesystem::exists(FFile));
}

TEST_F(RegFileStoreTest, CreatingAKeyMakesTheFile) {
    TRegFileStore store(FFile);
    TRegKey key = 0;
    // One backslash at the end of the path is accepted and does not reach the section name in the
    // file.
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product + "\\", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
    ASSERT_EQ(store.SetStringValue(key, "InstalledPath", "/opt/t/"), ERROR_SUCCESS);
    EXPECT_EQ(ReadFileBytes(FFile),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n"
              "\"InstalledPath\"=\"/opt/t/\"\n");
    // A temporary or lock file left beside the store would show up here.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});

    TRegKey parent = 0;
    // Key names match without regard to case, and the parent counts as a key although the file has
    // a section for its child only. The same path beneath HKEY_CURRENT_USER is a different key.
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\ostrelund", KEY_QUERY_VALUE, false, parent), ERROR_SUCCESS);
    EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, Product, KEY_QUERY_VALUE, false, parent), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegFileStoreTest, QueriesGiveTypeSizeAndData) {
    WriteFileBytes(FFile, StoreText);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_QUERY_VALUE, false, key), ERROR_SUCCESS);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    ASSERT_EQ(store.QueryValue(key, "installedpath", type, nullptr, size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The size counts the closing NUL: 13 characters of "/opt/trovask/" and one more.
    EXPECT_EQ(size, 14u);
    char small[4];
    // Size goes in as the room in the buffer and comes out as the room needed. With 4 bytes
    // offered for 14 the query reports ERROR_MORE_DATA, and the caller can try again with the size
    // it got.
    size = sizeof small;
    EXPECT_EQ(store.QueryValue(key, "InstalledPath", type, small, size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(Value(store, key, "InstalledPath"), std::string("/opt/trovask/\0", 14));
    // A dword arrives as four bytes, lowest first. The length is passed explicitly because the
    // literal contains NULs, at which the string would otherwise end.
    EXPECT_EQ(Value(store, key, "Number"), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(store.QueryValue(key, "Absent", type, nullptr, size), ERROR_FILE_NOT_FOUND);
    // A handle this store never gave out.
    EXPECT_EQ(store.QueryValue(key + 100, "InstalledPath", type, nullptr, size), ERROR_INVALID_HANDLE);

    // Opened without query rights: no reading; without set rights: no writing.
    TRegKey blind = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_SET_VALUE, false, blind), ERROR_SUCCESS);
    EXPECT_EQ(store.QueryValue(blind, "InstalledPath", type, nullptr, size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.SetStringValue(key, "PackageLocation", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(FFile), StoreText);

    EXPECT_EQ(store.CloseKey(key), ERROR_SUCCESS);
    // Closing ends the handle's validity, so a second close is an error and not a silent success.
    EXPECT_EQ(store.CloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegFileStoreTest, SeesChangesOfOtherWritersAndAKeyThatWent) {
    WriteFileBytes(FFile, StoreText);
    TRegFileStore reader(FFile);
    TRegFileStore writer(FFile);
    TRegKey read = 0;
    TRegKey write = 0;
    ASSERT_EQ(reader.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_QUERY_VALUE, false, read), ERROR_SUCCESS);
    ASSERT_EQ(writer.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, write), ERROR_SUCCESS);
    ASSERT_EQ(writer.SetStringValue(write, "PackageLocation", "/pkgs"), ERROR_SUCCESS);
    EXPECT_EQ(Value(reader, read, "PackageLocation"), std::string("/pkgs\0", 6));

    // The file now has no keys at all, while both handles are still open. Neither store may go on
    // answering from what it read earlier, and the writer must not bring the key back by writing
    // to it.
    WriteFileBytes(FFile, "REGEDIT4\n");
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(reader.QueryValue(read, "PackageLocation", type, nullptr, size), ERROR_KEY_DELETED);
    EXPECT_EQ(writer.SetStringValue(write, "PackageLocation", "/again"), ERROR_KEY_DELETED);
    EXPECT_EQ(ReadFileBytes(FFile), "REGEDIT4\n");
}

// Another program edits the file in place to the same size and puts its
// modification time back, as touch -r, cp -p and rsync --inplace -t do.
TEST_F(RegFileStoreTest, AnEditThatKeepsSizeAndModificationTimeIsNotLost) {
    WriteFileBytes(FFile, StoreText);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key), ERROR_SUCCESS);
    ASSERT_EQ(Value(store, key, "Number"), std::string("\x07\0\0\0", 4));

    struct stat before;
    ASSERT_EQ(stat(FFile.c_str(), &before), 0);
    // Older kernels stamp files from a clock that moves in ticks of a few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string edited = StoreText;
    // Eight digits replace eight, so the size stays the same and cannot give the edit away.
    edited.replace(edited.find("00000007"), 8, "00000009");
    {
        std::FILE* file = std::fopen(FFile.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(edited.data(), 1, edited.size(), file), edited.size());
        std::fclose(file);
    }
    // Access and modification time can be set back like this, but the file's change time cannot:
    // the kernel stamps it itself. The pause above makes sure that this stamp differs from the
    // earlier one.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, FFile.c_str(), times, 0), 0);

    EXPECT_EQ(Value(store, key, "Number"), std::string("\x09\0\0\0", 4));
    // The write has to start from the edited text. A store that rewrote its older copy would put
    // 00000007 back and lose the other program's edit.
    ASSERT_EQ(store.SetStringValue(key, "PackageLocation", "/pkgs"), ERROR_SUCCESS);
    const std::string written = ReadFileBytes(FFile);
    EXPECT_NE(written.find("\"Number\"=dword:00000009"), std::string::npos) << written;
    EXPECT_NE(written.find("\"PackageLocation\"=\"/pkgs\""), std::string::npos) << written;
}

TEST_F(RegFileStoreTest, WritingKeepsEverythingElseAndTheFilesMode) {
    const std::string original = Utf16File(StoreText);
    WriteFileBytes(FFile, original);
    // A mode that differs from the usual 0644, so that a file made anew with default permissions
    // would be noticed.
    chmod(FFile.c_str(), 0640);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key), ERROR_SUCCESS);
    ASSERT_EQ(store.SetStringValue(key, "PackageLocation", "/games/ut/System"), ERROR_SUCCESS);

    std::string expected = StoreText;
    // Finds the empty PackageLocation, the one place where two quotes stand directly before a line
    // end, and replaces just the quotes. The CRLF after them stays, and the whole is compared as
    // UTF-16, since the write must keep the encoding too.
    expected.replace(expected.find("\"\"\r\n"), 2, "\"/games/ut/System\"");
    EXPECT_EQ(ReadFileBytes(FFile), Utf16File(expected));
    struct stat status;
    ASSERT_EQ(stat(FFile.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});
}

TEST_F(RegFileStoreTest, WritingThroughASymbolicLinkKeepsTheLink) {
    std::filesystem::create_directory(FDir.File("dotfiles"));
    const std::string target = FDir.File("dotfiles/registry.reg");
    WriteFileBytes(target, StoreText);
    std::filesystem::create_symlink(target, FFile);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key), ERROR_SUCCESS);
    ASSERT_EQ(store.SetStringValue(key, "PackageLocation", "/p"), ERROR_SUCCESS);
    // Replacing the name itself with a new file would turn the link into a regular file and leave
    // the target with the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(FFile));
    EXPECT_NE(ReadFileBytes(target).find("\"PackageLocation\"=\"/p\""), std::string::npos);
}

// A store that is a link to a file not made yet (a dotfiles link, say): the
// file is made where the link leads, or the write fails at once; it never
// loops, and nothing is left behind. Each write runs in a child that an
// alarm ends, so that a loop fails the test instead of hanging it. The
// child's exit: 0 written, 1 failed, 2 failed saying that too many links
// lead from the name.
TEST_F(RegFileStoreTest, ALinkToAStoreNotMadeYetIsWrittenThroughOrFailsAtOnce) {
    // Opens the key with create set, in a child, and returns the child's exit code, or -1 when the
    // alarm's signal ended it. Code 3 means an exception with some other message. The argument
    // only labels a failure: the caller must have made the link at FFile before. The child leaves
    // through _exit, so it neither runs the fixture's destructors nor goes on with the parent's
    // tests.
    const auto writeThrough = [this](const std::string& relativeTarget) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(10);
            try {
                TRegFileStore store(FFile);
                TRegKey key = 0;
                _exit(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, true, key) == ERROR_SUCCESS ? 0 : 1);
            } catch (const ERegistryException& failure) {
                const bool named = failure.Message() == "Cannot use the registry store '" + FFile +
                                                            "': too many links (more than 40) lead from it.";
                _exit(named ? 2 : 3);
            }
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << relativeTarget << ": the write did not end";
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::filesystem::create_directory(FDir.File("dotfiles"));
    // A relative target counts from the folder of the link, not from the current folder of the
    // process.
    std::filesystem::create_symlink("dotfiles/registry.reg", FFile);
    EXPECT_EQ(writeThrough("dotfiles/registry.reg"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(FFile));
    EXPECT_NE(ReadFileBytes(FDir.File("dotfiles/registry.reg")).find("[HKEY_LOCAL_MACHINE\\" + Product + "]"),
              std::string::npos);
    EXPECT_EQ(std::filesystem::directory_iterator(FDir.File("dotfiles"))->path().filename(), "registry.reg");

    std::filesystem::remove(FFile);
    std::filesystem::create_symlink("missing/registry.reg", FFile);
    // The folder the link leads to does not exist. That is an ordinary error code from OpenKey,
    // not an exception, and the count of entries below shows that the folder is not created.
    EXPECT_EQ(writeThrough("missing/registry.reg"), 1);
    std::filesystem::remove(FFile);
    std::filesystem::create_symlink("registry.reg", FFile); // a link to itself
    EXPECT_EQ(writeThrough("registry.reg"), 2);
    EXPECT_EQ(FolderEntries().size(), 2u) << "the link and dotfiles, nothing else";

    // Chains of links ending in a missing file: within the limit the file is
    // made at the end, beyond it the write fails at once.
    std::filesystem::remove_all(FDir.File("dotfiles"));
    std::filesystem::create_directory(FDir.File("chain"));
    // One length on either side of the limit of 40. FFile is the first link and leads to chain/1,
    // and the loop adds the others, so for 5 the links are FFile and chain/1 to chain/4, and
    // chain/5 is the missing file.
    for (const int links : {5, 45}) {
        SCOPED_TRACE(links);
        std::filesystem::remove(FFile);
        std::filesystem::remove_all(FDir.File("chain"));
        std::filesystem::create_directory(FDir.File("chain"));
        std::filesystem::create_symlink("chain/1", FFile);
        for (int link = 1; link < links; ++link)
            std::filesystem::create_symlink(std::to_string(link + 1), FDir.File("chain/" + std::to_string(link)));
        const std::string end = FDir.File("chain/" + std::to_string(links));
        EXPECT_EQ(writeThrough("a chain"), links <= 40 ? 0 : 2);
        EXPECT_EQ(std::filesystem::exists(end), links <= 40);
        // The folder holds one link fewer than the chain has, as FFile lies outside it. For 5 that
        // is 4 links and the new file, so 5 entries; for 45 it is 44 links and no file.
        EXPECT_EQ(static_cast<int>(std::distance(std::filesystem::directory_iterator(FDir.File("chain")),
                                                 std::filesystem::directory_iterator())),
                  links - (links <= 40 ? 0 : 1))
            << "the links, and the file when it was made";
    }
}

// Permission bits decide, for the superuser too: a store without write bits is
// read-only, one without read bits unreadable.
TEST_F(RegFileStoreTest, AccessFollowsTheModeOfTheFileAndItsFolder) {
    struct TCase {
        mode_t FileMode;
        mode_t FolderMode;
        std::uint32_t Access;
        long Expected;
    };
    // Writing needs write bits on both the file and its folder, reading needs read bits on the
    // file. KEY_READ contains no right to write, so it succeeds on a 0444 file, whereas
    // KEY_ALL_ACCESS is refused as a whole and not reduced to reading.
    const TCase cases[] = {
        {0644, 0755, KEY_QUERY_VALUE, ERROR_SUCCESS},       {0644, 0755, KEY_ALL_ACCESS, ERROR_SUCCESS},
        {0444, 0755, KEY_QUERY_VALUE, ERROR_SUCCESS},       {0444, 0755, KEY_READ, ERROR_SUCCESS},
        {0444, 0755, KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},  {0444, 0755, KEY_SET_VALUE, ERROR_ACCESS_DENIED},
        {0644, 0555, KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},  {0644, 0555, KEY_QUERY_VALUE, ERROR_SUCCESS},
        {0200, 0755, KEY_QUERY_VALUE, ERROR_ACCESS_DENIED}, {0000, 0755, KEY_ALL_ACCESS, ERROR_ACCESS_DENIED},
    };
    const std::string folder = FDir.File("store");
    const std::string file = folder + "/registry.reg";
    std::filesystem::create_directory(folder);
    WriteFileBytes(file, StoreText);
    for (const TCase& test : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::oct << test.FileMode << " in " << test.FolderMode << std::hex << " for 0x" << test.Access);
        chmod(file.c_str(), test.FileMode);
        chmod(folder.c_str(), test.FolderMode);
        TRegFileStore store(file);
        TRegKey key = 0;
        EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, test.Access, false, key), test.Expected);
        // Gives the folder its write bit back, since an ordinary user cannot delete anything from
        // a 0555 folder.
        chmod(folder.c_str(), 0755);
    }
    // The last case left the file with mode 0000, which an ordinary user could not read for the
    // comparison. The equal bytes then show that none of the opens changed the file.
    chmod(file.c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(file), StoreText);
}

TEST_F(RegFileStoreTest, AFileMadeReadOnlyAfterTheOpenIsNotWritten) {
    WriteFileBytes(FFile, StoreText);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key), ERROR_SUCCESS);
    // The handle already has the right to write, so the refusal must come from a fresh look at the
    // mode when the value is set.
    chmod(FFile.c_str(), 0444);
    EXPECT_EQ(store.SetStringValue(key, "PackageLocation", "/x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(FFile), StoreText);
}

TEST_F(RegFileStoreTest, AMalformedFileFailsTheOpenNamingFileAndLine) {
    WriteFileBytes(FFile, "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\X]\n\"a\"=\"open\n");
    TRegFileStore store(FFile);
    TRegKey key = 0;
    try {
        store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_QUERY_VALUE, false, key);
        ADD_FAILURE() << "opened";
    } catch (const ERegistryException& failure) {
        EXPECT_EQ(failure.Message(), "Malformed registry file '" + FFile + "', line 4: unterminated string");
    }
}

// Only a regular file of a settings file's size is read: a FIFO would block
// the start, a device or a huge file fill memory. The open fails at once
// naming the file.
TEST_F(RegFileStoreTest, AnythingButARegularFileOfSettingsSizeIsRefusedNamingIt) {
    struct TCase {
        const char* What;
        std::function<void()> Make;
        std::string Message;
    };
    const std::string notRegular = "The registry store '" + FFile + "' is not a regular file: it is not read.";
    const TCase cases[] = {
        {"a FIFO", [this] { MakeFifo(FFile); }, notRegular},
        {"a link to /dev/zero", [this] { std::filesystem::create_symlink("/dev/zero", FFile); }, notRegular},
        {"a folder", [this] { std::filesystem::create_directory(FFile); }, notRegular},
        {"a file of 129 MB",
         [this] {
             WriteFileBytes(FFile, StoreText);
             // Extends the file to 129 * 1048576 = 135266304 bytes without writing them out, just
             // above the limit that the message names.
             std::filesystem::resize_file(FFile, std::uintmax_t(129) << 20);
         },
         "The registry store '" + FFile + "' is larger than 128 MB: it is not read."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears whatever the previous case made, be it FIFO, link, folder or file. For the link
        // this removes the link itself and leaves /dev/zero alone.
        std::filesystem::remove_all(FFile);
        c.Make();
        // The child hands back the exception's message. If the open wrongly succeeds the text is
        // "opened", which matches none of the expected messages.
        EXPECT_EQ(InChildWithin(10,
                                [this] {
                                    try {
                                        TRegFileStore store(FFile);
                                        TRegKey key = 0;
                                        store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key);
                                    } catch (const ERegistryException& failure) {
                                        return failure.Message();
                                    }
                                    return std::string("opened");
                                }),
                  c.Message)
            << "(none: the open did not end)";
    }
}

TEST_F(RegFileStoreTest, OpensRejectBadPathsAndUnknownBases) {
    WriteFileBytes(FFile, StoreText);
    TRegFileStore store(FFile);
    TRegKey key = 0;
    // A backslash at the start and an empty name between two backslashes are both malformed paths,
    // even though the file does contain the key they resemble.
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "\\Software", KEY_QUERY_VALUE, false, key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "Software\\\\Ostrelund", KEY_QUERY_VALUE, false, key),
              ERROR_BAD_PATHNAME);
    // Neither one of the predefined base keys nor a handle from this store.
    EXPECT_EQ(store.OpenKey(12345, "Software", KEY_QUERY_VALUE, false, key), ERROR_INVALID_HANDLE);
    TRegKey software = 0;
    // An opened key can serve as the base of another open, with the path counted from there.
    ASSERT_EQ(store.OpenKey(HKEY_LOCAL_MACHINE, "Software", KEY_QUERY_VALUE, false, software), ERROR_SUCCESS);
    ASSERT_EQ(store.OpenKey(software, "Ostrelund\\Trovask", KEY_QUERY_VALUE, false, key), ERROR_SUCCESS);
    EXPECT_EQ(Value(store, key, "InstalledPath"), std::string("/opt/trovask/\0", 14));
}

TEST(RegFileStoreLocation, FollowsTheEnvironment) {
    struct TCase {
        std::optional<std::string> Registry, ConfigHome, Home;
        std::string Expected;
    };
    // TROVASK_REGISTRY comes first, then XDG_CONFIG_HOME, then .config beneath HOME. An empty
    // TROVASK_REGISTRY counts as not set, and a relative XDG_CONFIG_HOME is passed over. A
    // relative TROVASK_REGISTRY is used, but made absolute with the current folder, so that a
    // later change of folder does not lead to another file.
    const TCase cases[] = {
        {"/srv/reg.reg", "/cfg", "/home/u", "/srv/reg.reg"},
        {std::nullopt, "/cfg", "/home/u", "/cfg/trovask/registry.reg"},
        {"", "/cfg", "/home/u", "/cfg/trovask/registry.reg"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/trovask/registry.reg"},
        {std::nullopt, "relative", "/home/u", "/home/u/.config/trovask/registry.reg"},
        {"store.reg", "/cfg", "/home/u", std::filesystem::current_path().string() + "/store.reg"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expected);
        TEnvOverride registry("TROVASK_REGISTRY", test.Registry);
        TEnvOverride config("XDG_CONFIG_HOME", test.ConfigHome);
        TEnvOverride home("HOME", test.Home);
        EXPECT_EQ(DefaultStoreFileName(), test.Expected);
    }
}

// Two processes adding values to one key, many times at once: the file stays
// whole, and no value added by one is lost by the other's rewrite.
TEST_F(RegFileStoreTest, ConcurrentWritersLoseNothing) {
    WriteFileBytes(FFile, StoreText);
    constexpr int Rounds = 100;
    std::vector<pid_t> writers;
    for (const char* prefix : {"A", "B"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            // Made after the fork, so the two writers share nothing but the file, and whatever
            // keeps them from overwriting each other has to work between processes.
            TRegFileStore store(FFile);
            TRegKey key = 0;
            try {
                // Adds 1 for a call that did not return ERROR_SUCCESS, which is 0. A thrown
                // exception counts as a failure too, and one failure is enough for exit code 1.
                failures += store.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_ALL_ACCESS, false, key) != 0;
                for (int round = 1; round <= Rounds; ++round)
                    failures += store.SetStringValue(key, prefix + std::to_string(round), prefix) != 0;
            } catch (...) {
                ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
        writers.push_back(pid);
    }
    // Meanwhile every read sees one complete version.
    TRegFileStore reader(FFile);
    TRegKey key = 0;
    ASSERT_EQ(reader.OpenKey(HKEY_LOCAL_MACHINE, Product, KEY_QUERY_VALUE, false, key), ERROR_SUCCESS);
    for (int read = 0; read < 100; ++read)
        ASSERT_EQ(Value(reader, key, "InstalledPath"), std::string("/opt/trovask/\0", 14));
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The handle opened before the writers finished has to find their 200 values. Each value's
    // text is the writer's letter, read back with its closing NUL.
    for (const std::string prefix : {"A", "B"})
        for (int round = 1; round <= Rounds; ++round)
            ASSERT_EQ(Value(reader, key, prefix + std::to_string(round)), prefix + '\0') << round;
    const std::string bytes = ReadFileBytes(FFile);
    EXPECT_EQ(bytes.substr(0, StoreText.size()), StoreText);
    // A1 makes the line "A1"="A", 8 characters and CRLF, so 10 bytes. Rounds 1 to 9 take 10 bytes
    // each, 10 to 99 take 11 and round 100 takes 12, together 1092 per writer and 2184 for both. A
    // lost or doubled value, or a bare LF at a line's end, would change the sum.
    EXPECT_EQ(bytes.size(), StoreText.size() + 2 * (9 * 10 + 90 * 11 + 12));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"registry.reg"});
}

} // namespace
