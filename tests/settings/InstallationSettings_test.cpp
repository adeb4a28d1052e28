#include "settings/InstallationSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/RegistryStore.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/TestRegistry.h"

namespace {

// Stands in for the program's window and keeps what Load tells it: failure reports in order, and
// whether opening packages was allowed.
class TRecordingView : public ISettingsView {
public:
    std::vector<std::string> Lines;
    bool OpenPackageEnabled = false;

    void EnableOpenPackage() override { OpenPackageEnabled = true; }
    void ShowLoadFailure(const std::string& report) override { Lines.push_back(report); }
};

// On Linux this is /games/ut, with /games/ut/System below. Neither is created, because loading
// takes the stored text without looking at the disk.
const std::string Game = std::string(1, PathDelim) + "games" + PathDelim + "ut";
const std::string GameSystem = Game + PathDelim + "System";
// Neither marker can be taken for real data, which starts with a quote or with dword:.
const std::string Missing = "<missing>";
const std::string NoKey = "<no key>";

// The two keys; each value given as its data text ("\"...\"" or dword:...),
// Missing to leave it out, NoKey (on InstalledPath or Folder) to leave out its key.
std::vector<TTestKey> Keys(const std::string& installedPath, const std::string& packageLocation,
                           const std::string& folder) {
    std::vector<TTestKey> keys;
    // Without the product key there is nowhere to put PackageLocation, so that argument is
    // ignored. NoKey means nothing as a package location and would be written as if it were data.
    if (installedPath != NoKey) {
        TTestKey product{HKEY_LOCAL_MACHINE, "Software\\Ostrelund\\Trovask", {}};
        if (installedPath != Missing) product.Values.push_back({"InstalledPath", installedPath});
        if (packageLocation != Missing) product.Values.push_back({"PackageLocation", packageLocation});
        keys.push_back(product);
    }
    if (folder != NoKey) {
        TTestKey game{HKEY_LOCAL_MACHINE, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament", {}};
        if (folder != Missing) game.Values.push_back({"Folder", folder});
        keys.push_back(game);
    }
    return keys;
}

// A text value's data as a .reg file writes it: quoted, backslashes and quotes escaped.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

const std::string NoProduct = "OnCreate: No Software\\Ostrelund\\Trovask\\ available in registry.";
const std::string NoGame =
    "OnCreate: No Software\\Unreal Technology\\Installed Apps\\UnrealTournament\\ available in registry.";
std::string Invalid(const std::string& name) {
    return "OnCreate: Please specify a valid '" + name + "' key in the registry.";
}
// What Windows adds after a failure: which installer writes the key, and how to name the game's folder.
const std::vector<std::string> ProductNote = {
    "Trovask's installer writes this key: install Trovask again to repair it."};
const std::vector<std::string> GameNote = {
    "Unreal Tournament was not found: its installer writes this key. Install the game,",
    "or choose the game's folder with File > Game Folder..."};

struct TScenario {
    const char* Name;
    std::string InstalledPath, PackageLocation, Folder; // as stored
    // A failed load keeps what it read before stopping, so this may be partly filled. Its order is
    // installed path, game folder, package location, unlike the strings above.
    TInstallation Loaded;
    std::string Line;         // empty: a successful load
    // Filled in only where an empty package location was replaced by the default, as no scenario
    // changes the location between load and exit.
    std::string StoredAtExit; // PackageLocation's data text afterwards; empty: file unchanged
};

// The default is the folder, a delimiter and System. A folder that already ends in a delimiter
// therefore gives two in a row, as in /games/ut//System, and that exact text is expected both in
// memory and in the store.
const TScenario Scenarios[] = {
    {"everything present", Quoted("/opt/t/"), Quoted("/pkgs"), Quoted(Game), {"/opt/t/", Game, "/pkgs"}, "", ""},
    {"package location empty",
     Quoted("/opt/t/"),
     Quoted(""),
     Quoted(Game),
     {"/opt/t/", Game, GameSystem},
     "",
     Quoted(GameSystem)},
    {"folder ending in a delimiter",
     Quoted("/opt/t/"),
     Quoted(""),
     Quoted(Game + PathDelim),
     {"/opt/t/", Game + PathDelim, Game + PathDelim + PathDelim + "System"},
     "",
     Quoted(Game + PathDelim + PathDelim + "System")},
    {"product key missing", NoKey, Missing, Quoted(Game), {}, NoProduct, ""},
    {"installed path missing", Missing, Quoted("/pkgs"), Quoted(Game), {}, Invalid("InstalledPath"), ""},
    {"installed path empty", Quoted(""), Quoted("/pkgs"), Quoted(Game), {}, Invalid("InstalledPath"), ""},
    {"installed path a number",
     "dword:00000001",
     Quoted("/pkgs"),
     Quoted(Game),
     {},
     "OnCreate: Invalid data type for 'InstalledPath'",
     ""},
    {"package location missing",
     Quoted("/opt/t/"),
     Missing,
     Quoted(Game),
     {"/opt/t/", "", ""},
     Invalid("PackageLocation"),
     ""},
    {"package location a number",
     Quoted("/opt/t/"),
     "dword:00000002",
     Quoted(Game),
     {"/opt/t/", "", ""},
     "OnCreate: Invalid data type for 'PackageLocation'",
     ""},
    {"game key missing", Quoted("/opt/t/"), Quoted("/pkgs"), NoKey, {"/opt/t/", "", "/pkgs"}, NoGame, ""},
    {"game key missing, no default", Quoted("/opt/t/"), Quoted(""), NoKey, {"/opt/t/", "", ""}, NoGame, ""},
    {"folder missing", Quoted("/opt/t/"), Quoted(""), Missing, {"/opt/t/", "", ""}, Invalid("Folder"), ""},
    {"folder empty", Quoted("/opt/t/"), Quoted(""), Quoted(""), {"/opt/t/", "", ""}, Invalid("Folder"), ""},
};

class InstallationSettingsTest : public ::testing::Test {
protected:
    TTestRegistry FRegistry;
};

TEST_F(InstallationSettingsTest, LoadsAndWritesBackAsTheStoreSays) {
    for (const TScenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        FRegistry.Write(Keys(scenario.InstalledPath, scenario.PackageLocation, scenario.Folder));
        const std::string original = FRegistry.Contents();
        ASSERT_EQ(original,
                  FRegistry.Expected(Keys(scenario.InstalledPath, scenario.PackageLocation, scenario.Folder)));
        TInstallation installation;
        TRecordingView view;
        TInstallationSettings settings;

        settings.Load(installation, view);
        EXPECT_EQ(installation.FInstalledPath, scenario.Loaded.FInstalledPath);
        EXPECT_EQ(installation.FGameFolder, scenario.Loaded.FGameFolder);
        EXPECT_EQ(installation.FPackageLocation, scenario.Loaded.FPackageLocation);
        const bool loaded = scenario.Line.empty();
        std::vector<std::string> lines;
        if (!loaded) lines.push_back(scenario.Line);
        if (!loaded && !RunsOnLinux) {
            const std::vector<std::string>& note =
                scenario.Line == NoGame || scenario.Line == Invalid("Folder") ? GameNote : ProductNote;
            lines.insert(lines.end(), note.begin(), note.end());
        }
        EXPECT_EQ(view.Lines, lines);
        EXPECT_EQ(view.OpenPackageEnabled, loaded);

        settings.StorePackageLocation(installation);
        EXPECT_EQ(FRegistry.Contents(),
                  scenario.StoredAtExit.empty()
                      ? original
                      : FRegistry.Expected(Keys(scenario.InstalledPath, scenario.StoredAtExit, scenario.Folder)));
    }
}

// Readable but not writable, even for the superuser: the store's mode has no
// write bit.
TEST_F(InstallationSettingsTest, AReadOnlyStoreLoadsAndStoresNothingAtExit) {
    TROVASK_LINUX_ONLY("a store the user may read but not write is a file mode; Wine keeps no rights on registry keys");
    FRegistry.Write(Keys(Quoted("/opt/t/"), Quoted(""), Quoted(Game)));
    const std::string original = FRegistry.Contents();
    namespace fs = std::filesystem;
    fs::permissions(FRegistry.StoreFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;

    settings.Load(installation, view);
    EXPECT_TRUE(view.OpenPackageEnabled);
    // The default is still worked out and used in memory, although it can't be saved.
    EXPECT_EQ(installation.FPackageLocation, GameSystem);
    settings.StorePackageLocation(installation);
    // The write-back that fails at exit stays silent, and the read-only store doesn't count as a
    // load failure.
    EXPECT_TRUE(view.Lines.empty());
    EXPECT_EQ(FRegistry.Contents(), original);
}

TEST_F(InstallationSettingsTest, ExitStoresNothingWhenTheValueWentMeanwhile) {
    FRegistry.Write(Keys(Quoted("/opt/t/"), Quoted(""), Quoted(Game)));
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;
    settings.Load(installation, view);
    ASSERT_TRUE(view.OpenPackageEnabled);

    // Same keys but no PackageLocation, as if another program had deleted it during the session.
    // The write-back may update the value but must not create it again.
    const std::vector<TTestKey> withoutValue = Keys(Quoted("/opt/t/"), Missing, Quoted(Game));
    FRegistry.Write(withoutValue);
    settings.StorePackageLocation(installation);
    EXPECT_EQ(FRegistry.Contents(), FRegistry.Expected(withoutValue));
}

// Loads from the registry as it is and expects the one result line of a failed load.
void ExpectResultLines(const std::vector<std::string>& lines) {
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;
    settings.Load(installation, view);
    EXPECT_EQ(view.Lines, lines);
    EXPECT_FALSE(view.OpenPackageEnabled);
    // Ends the session as the program would, so that callers can check afterwards that a failed
    // load left the store as it was.
    settings.StorePackageLocation(installation);
}

void ExpectOneResultLine(const std::string& line) { ExpectResultLines({line}); }

// The file dialog and the folder chooser move the current folder between the
// load and the write-back.
TEST_F(InstallationSettingsTest, ARelativeStoreNameKeepsNamingTheStoreLoaded) {
    TROVASK_LINUX_ONLY("the store file's name is Linux's; the Windows registry has none");
    FRegistry.Write(Keys(Quoted("/opt/t/"), Quoted("/pkgs"), Quoted(Game)));
    const std::string original = FRegistry.Contents();
    TTempDir dir;
    // Both folders get a store with the same name and contents, so only the current folder decides
    // which one the relative name means.
    for (const char* folder : {"A", "B"}) {
        std::filesystem::create_directory(dir.File(folder));
        WriteFileBytes(dir.File(folder) + PathDelim + "store.reg", original);
    }
    TEnvOverride relative("TROVASK_REGISTRY", "store.reg");
    // The current folder belongs to the whole process, so it is put back below for the tests that
    // follow.
    const std::filesystem::path started = std::filesystem::current_path();
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;

    std::filesystem::current_path(dir.File("A"));
    settings.Load(installation, view);
    std::filesystem::current_path(dir.File("B"));
    // Differs from the loaded /pkgs, so a write to either file would show.
    installation.FPackageLocation = "/chosen";
    settings.StorePackageLocation(installation);
    std::filesystem::current_path(started);

    EXPECT_TRUE(view.OpenPackageEnabled);
    // The change must land in A, where the load happened, although B was the current folder at the
    // time of writing.
    EXPECT_EQ(ReadFileBytes(dir.File("A") + PathDelim + "store.reg"),
              FRegistry.Expected(Keys(Quoted("/opt/t/"), Quoted("/chosen"), Quoted(Game))));
    EXPECT_EQ(ReadFileBytes(dir.File("B") + PathDelim + "store.reg"), original);
}

// Bytes this process has read from files so far.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // Each line is a name and a number, such as rchar: 12345. The rchar count covers all bytes
    // returned by read calls, even those that came from the system's cache.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // Without the counter both readings are 0, and the test below fails its lower bound instead of
    // passing unnoticed.
    return 0;
}

TEST_F(InstallationSettingsTest, AStoreNobodyElseChangesIsReadOncePerSession) {
    TROVASK_LINUX_ONLY("a store file read once is Linux's; the count of bytes read is /proc's");
    FRegistry.Write(Keys(Quoted("/opt/t/"), Quoted(""), Quoted(Game)));
    std::string text = FRegistry.Contents();
    // Adds 4000 lines of 40 bytes, 160000 in all, so that small reads from elsewhere, such as the
    // counter file itself, hardly weigh against one reading of the store.
    for (int line = 0; line < 4000; ++line) text += "; other programs' keys would stand here\n";
    WriteFileBytes(FRegistry.StoreFile(), text);
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;

    const std::uint64_t before = BytesReadSoFar();
    settings.Load(installation, view);
    settings.StorePackageLocation(installation); // writes the default package location back
    const std::uint64_t read = BytesReadSoFar() - before;

    EXPECT_TRUE(view.OpenPackageEnabled);
    // At least one full size shows that the store was read at all, and less than two shows that
    // the write-back didn't read it again.
    EXPECT_GE(read, text.size());
    EXPECT_LT(read, 2 * text.size());
    const std::string emptyLocation = "\"PackageLocation\"=\"\"";
    std::string expected = text;
    // Only the value's own text may change: the added comment lines have to come through the
    // write-back byte for byte.
    expected.replace(expected.find(emptyLocation), emptyLocation.size(), "\"PackageLocation\"=" + Quoted(GameSystem));
    EXPECT_EQ(ReadFileBytes(FRegistry.StoreFile()), expected);
}

// On Linux the registry is empty when the settings file is missing, and a line says how to create it.
TEST_F(InstallationSettingsTest, AnEmptyRegistryBecomesItsResultLines) {
    const std::string note = RunsOnLinux ? "The settings file " + FRegistry.StoreFile() +
                                               " does not exist: start Trovask again to choose the game's folder, "
                                               "or run trovask-install-registry --game DIR in a terminal."
                                         : ProductNote.front();
    const std::vector<std::string> lines = {NoProduct, note};
    ExpectResultLines(lines);
    EXPECT_FALSE(std::filesystem::exists(FRegistry.StoreFile())) << "nothing is created";
}

TEST_F(InstallationSettingsTest, AMalformedStoreFileBecomesOneResultLine) {
    TROVASK_LINUX_ONLY("the .reg store file is the Linux registry");
    // The third line opens a quote for the value and ends before closing it, which is the line
    // number and the reason expected in the report.
    const std::string bytes = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"x\"=\"\n";
    WriteFileBytes(FRegistry.StoreFile(), bytes);
    ExpectOneResultLine("OnCreate: Malformed registry file '" + FRegistry.StoreFile() +
                        "', line 3: unterminated string");
    // A file that can't be parsed must not be rewritten, though ExpectOneResultLine has also run
    // the write-back.
    EXPECT_EQ(ReadFileBytes(FRegistry.StoreFile()), bytes);
}

// --- This user's own values ------------------------------------------------

const std::string ProductKey = "Software\\Ostrelund\\Trovask";
const std::string GameKey = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";
const std::string Other = std::string(1, PathDelim) + "other" + PathDelim + "ut";
const std::string Exports = std::string(1, PathDelim) + "exports";

// The machine's two keys with these values' data texts.
std::vector<TTestKey> MachineKeys(const std::string& packageLocation, const std::string& folder,
                                  const std::vector<TTestValue>& productExtra = {}) {
    std::vector<TTestKey> keys = Keys(Quoted("/opt/t/"), packageLocation, folder);
    keys[0].Values.insert(keys[0].Values.end(), productExtra.begin(), productExtra.end());
    return keys;
}

// A registry that lets this user read the machine's keys but open none of them
// for writing, as Windows treats a standard user.
class TStandardUserStore : public IRegistryStore {
public:
    long OpenKey(TRegKey base, const std::string& subKey, std::uint32_t access, bool create, TRegKey& key) override {
        if (base == HKEY_LOCAL_MACHINE && (access & ~(KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY)) != 0)
            return ERROR_ACCESS_DENIED;
        return FStore->OpenKey(base, subKey, access, create, key);
    }
    long QueryValue(TRegKey key, const std::string& name, std::uint32_t& type, char* data,
                    std::uint32_t& size) override {
        return FStore->QueryValue(key, name, type, data, size);
    }
    long SetStringValue(TRegKey key, const std::string& name, const std::string& text) override {
        return FStore->SetStringValue(key, name, text);
    }
    long CloseKey(TRegKey key) override { return FStore->CloseKey(key); }

private:
    std::unique_ptr<IRegistryStore> FStore = CreateRegistryStore();
};

// On Windows this user's values live beneath HKEY_CURRENT_USER; on Linux the
// settings file is the user's own, and they stand in its keys.
TEST_F(InstallationSettingsTest, TheUsersOwnValuesComeBeforeTheMachines) {
    std::vector<TTestKey> keys = MachineKeys(Quoted("/pkgs"), Quoted(Game));
    if (RunsOnLinux)
        keys[0].Values.push_back({"ExportFolder", Quoted(Exports)});
    else
        keys.push_back(
            {HKEY_CURRENT_USER,
             ProductKey,
             {{"PackageLocation", Quoted("/own")}, {"Folder", Quoted(Other)}, {"ExportFolder", Quoted(Exports)}}});
    FRegistry.Write(keys);
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;

    settings.Load(installation, view);
    EXPECT_TRUE(view.OpenPackageEnabled);
    EXPECT_EQ(installation.FExportFolder, Exports);
    EXPECT_EQ(installation.FExportRoot, Exports);
    EXPECT_EQ(installation.FPackageLocation, RunsOnLinux ? "/pkgs" : "/own");
    EXPECT_EQ(installation.FGameFolder, RunsOnLinux ? Game : Other);
}

// The machine's keys and, on Windows, this user's product key, empty to begin
// with: what the program stores there shows in Contents, and goes with the test.
std::vector<TTestKey> WithUserKey(std::vector<TTestKey> keys, const std::vector<TTestValue>& userValues = {}) {
    if (!RunsOnLinux) keys.push_back({HKEY_CURRENT_USER, ProductKey, userValues});
    return keys;
}

// The game and the export root chosen in the window are stored at once, for
// this user, and the next start reads them.
TEST_F(InstallationSettingsTest, AChosenGameAndExportRootAreStoredForThisUser) {
    FRegistry.Write(WithUserKey(MachineKeys(Quoted("/pkgs"), Quoted(Game))));
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;
    settings.Load(installation, view);
    ASSERT_TRUE(view.OpenPackageEnabled);

    // In this order the values are made in the order of their names, as Wine lists them.
    settings.ChangeExportFolder(installation, Exports);
    settings.ChangeGameFolder(installation, Other);
    EXPECT_EQ(installation.FGameFolder, Other);
    EXPECT_EQ(installation.FExportRoot, Exports);
    const std::vector<TTestValue> exportFolder = {{"ExportFolder", Quoted(Exports)}};
    std::vector<TTestKey> stored = MachineKeys(Quoted("/pkgs"), Quoted(Other), exportFolder);
    if (!RunsOnLinux) {
        const std::vector<TTestValue> own = {exportFolder[0], {"Folder", Quoted(Other)}};
        stored = WithUserKey(MachineKeys(Quoted("/pkgs"), Quoted(Game)), own);
    }
    EXPECT_EQ(FRegistry.Contents(), FRegistry.Expected(stored));

    TInstallation next;
    TInstallationSettings nextStart;
    nextStart.Load(next, view);
    EXPECT_EQ(next.FGameFolder, Other);
    EXPECT_EQ(next.FExportFolder, Exports);
    EXPECT_EQ(next.FExportRoot, Exports);
}

// A standard user may read the machine's key but not open it for writing:
// the package location goes into the user's own key, and the next start
// reads it there. On Linux the user's key is the machine's key itself, and
// nothing more can be tried.
TEST_F(InstallationSettingsTest, AStandardUsersPackageLocationGoesIntoTheirOwnKey) {
    const std::vector<TTestKey> machine = MachineKeys(Quoted(""), Quoted(Game));
    FRegistry.Write(WithUserKey(machine));
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings([] { return std::unique_ptr<IRegistryStore>(new TStandardUserStore); });
    settings.Load(installation, view);
    ASSERT_TRUE(view.OpenPackageEnabled);
    installation.FPackageLocation = "/chosen";
    settings.StorePackageLocation(installation);

    const std::vector<TTestKey> stored = WithUserKey(machine, {{"PackageLocation", Quoted("/chosen")}});
    EXPECT_EQ(FRegistry.Contents(), FRegistry.Expected(stored));
    TInstallation next;
    TInstallationSettings nextStart;
    nextStart.Load(next, view);
    EXPECT_EQ(next.FPackageLocation, RunsOnLinux ? GameSystem : "/chosen");
}

} // namespace
