#include "settings/InstallationSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

class TRecordingView : public ISettingsView {
public:
    std::vector<std::string> Lines;
    bool LogPage = false;
    bool OpenPackageEnabled = false;

    void AddResultLine(const std::string& line) override { Lines.push_back(line); }
    void ShowLogPage() override { LogPage = true; }
    void EnableOpenPackage() override { OpenPackageEnabled = true; }
};

const std::string Game = std::string(1, PathDelim) + "games" + PathDelim + "ut";
const std::string GameSystem = Game + PathDelim + "System";
const std::string Missing = "<missing>";
const std::string NoKey = "<no key>";

// A store file; each value given as its data text ("\"...\"" or dword:...),
// Missing to leave it out, NoKey (on InstalledPath or Folder) to leave out its key.
std::string StoreFile(const std::string& installedPath, const std::string& packageLocation,
                      const std::string& folder) {
    std::string text = "Windows Registry Editor Version 5.00\n\n; Trovask\n";
    if (installedPath != NoKey) {
        text += "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n";
        if (installedPath != Missing) text += "\"InstalledPath\"=" + installedPath + "\n";
        if (packageLocation != Missing) text += "\"PackageLocation\"=" + packageLocation + "\n";
        text += "\n";
    }
    if (folder != NoKey) {
        text += "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\n";
        if (folder != Missing) text += "\"Folder\"=" + folder + "\n";
    }
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

const std::string NoProduct = "OnCreate: No Software\\Ostrelund\\Trovask\\ available in registry.";
const std::string NoGame =
    "OnCreate: No Software\\Unreal Technology\\Installed Apps\\UnrealTournament\\ available in registry.";
std::string Invalid(const std::string& name) {
    return "OnCreate: Please specify a valid '" + name + "' key in the registry.";
}

struct TScenario {
    const char* Name;
    std::string InstalledPath, PackageLocation, Folder;  // as stored
    TInstallation Loaded;
    std::string Line;              // empty: a successful load
    std::string StoredAtExit;      // PackageLocation's data text afterwards; empty: file unchanged
};

const TScenario Scenarios[] = {
    {"everything present", Quoted("/opt/t/"), Quoted("/pkgs"), Quoted(Game),
     {"/opt/t/", Game, "/pkgs"}, "", ""},
    {"package location empty", Quoted("/opt/t/"), Quoted(""), Quoted(Game),
     {"/opt/t/", Game, GameSystem}, "", Quoted(GameSystem)},
    {"folder ending in a delimiter", Quoted("/opt/t/"), Quoted(""), Quoted(Game + PathDelim),
     {"/opt/t/", Game + PathDelim, Game + PathDelim + PathDelim + "System"}, "",
     Quoted(Game + PathDelim + PathDelim + "System")},
    {"product key missing", NoKey, Missing, Quoted(Game), {}, NoProduct, ""},
    {"installed path missing", Missing, Quoted("/pkgs"), Quoted(Game), {}, Invalid("InstalledPath"), ""},
    {"installed path empty", Quoted(""), Quoted("/pkgs"), Quoted(Game), {}, Invalid("InstalledPath"), ""},
    {"installed path a number", "dword:00000001", Quoted("/pkgs"), Quoted(Game), {},
     "OnCreate: Invalid data type for 'InstalledPath'", ""},
    {"package location missing", Quoted("/opt/t/"), Missing, Quoted(Game), {"/opt/t/", "", ""},
     Invalid("PackageLocation"), ""},
    {"package location a number", Quoted("/opt/t/"), "dword:00000002", Quoted(Game),
     {"/opt/t/", "", ""}, "OnCreate: Invalid data type for 'PackageLocation'", ""},
    {"game key missing", Quoted("/opt/t/"), Quoted("/pkgs"), NoKey, {"/opt/t/", "", "/pkgs"}, NoGame, ""},
    {"game key missing, no default", Quoted("/opt/t/"), Quoted(""), NoKey, {"/opt/t/", "", ""}, NoGame, ""},
    {"folder missing", Quoted("/opt/t/"), Quoted(""), Missing, {"/opt/t/", "", ""}, Invalid("Folder"), ""},
    {"folder empty", Quoted("/opt/t/"), Quoted(""), Quoted(""), {"/opt/t/", "", ""}, Invalid("Folder"), ""},
};

class InstallationSettingsTest : public ::testing::Test {
protected:
    TTempDir FDir;
    std::string FFile = FDir.File("registry.reg");
    TEnvOverride FStore{"TROVASK_REGISTRY", FFile};
};

TEST_F(InstallationSettingsTest, LoadsAndWritesBackAsTheStoreSays) {
    for (const TScenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        const std::string original =
            StoreFile(scenario.InstalledPath, scenario.PackageLocation, scenario.Folder);
        WriteFileBytes(FFile, original);
        TInstallation installation;
        TRecordingView view;
        TInstallationSettings settings;

        settings.OnCreate(installation, view);
        EXPECT_EQ(installation.FInstalledPath, scenario.Loaded.FInstalledPath);
        EXPECT_EQ(installation.FGameFolder, scenario.Loaded.FGameFolder);
        EXPECT_EQ(installation.FPackageLocation, scenario.Loaded.FPackageLocation);
        const bool loaded = scenario.Line.empty();
        EXPECT_EQ(view.Lines, loaded ? std::vector<std::string>{} : std::vector<std::string>{scenario.Line});
        EXPECT_EQ(view.LogPage, !loaded);
        EXPECT_EQ(view.OpenPackageEnabled, loaded);
        ASSERT_TRUE(settings.FRegistry);
        EXPECT_EQ(settings.FRegistry->CurrentKey(), 0u);
        EXPECT_EQ(settings.FRegistry->Access(), KEY_QUERY_VALUE);
        EXPECT_EQ(settings.FRegistry->RootKey(), HKEY_LOCAL_MACHINE);

        settings.OnDestroy(installation);
        EXPECT_FALSE(settings.FRegistry);
        EXPECT_EQ(ReadFileBytes(FFile),
                  scenario.StoredAtExit.empty()
                      ? original
                      : StoreFile(scenario.InstalledPath, scenario.StoredAtExit, scenario.Folder));
    }
}

// Readable but not writable, even for the superuser: the store's mode has no
// write bit.
TEST_F(InstallationSettingsTest, AReadOnlyStoreLoadsAndStoresNothingAtExit) {
    TROVASK_LINUX_ONLY("a store the user may read but not write is a file mode; Wine keeps no rights on registry keys");
    const std::string original = StoreFile(Quoted("/opt/t/"), Quoted(""), Quoted(Game));
    WriteFileBytes(FFile, original);
    chmod(FFile.c_str(), 0444);
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;

    settings.OnCreate(installation, view);
    EXPECT_TRUE(view.OpenPackageEnabled);
    EXPECT_EQ(installation.FPackageLocation, GameSystem);
    settings.OnDestroy(installation);
    EXPECT_FALSE(settings.FRegistry);
    EXPECT_TRUE(view.Lines.empty());
    EXPECT_EQ(ReadFileBytes(FFile), original);
}

TEST_F(InstallationSettingsTest, ExitStoresNothingWhenTheValueWentMeanwhile) {
    WriteFileBytes(FFile, StoreFile(Quoted("/opt/t/"), Quoted(""), Quoted(Game)));
    TInstallation installation;
    TRecordingView view;
    TInstallationSettings settings;
    settings.OnCreate(installation, view);
    ASSERT_TRUE(view.OpenPackageEnabled);

    const std::string withoutValue = StoreFile(Quoted("/opt/t/"), Missing, Quoted(Game));
    WriteFileBytes(FFile, withoutValue);
    settings.OnDestroy(installation);
    EXPECT_FALSE(settings.FRegistry);
    EXPECT_EQ(ReadFileBytes(FFile), withoutValue);
}

TEST_F(InstallationSettingsTest, AnUnusableStoreBecomesOneResultLine) {
    struct TCase {
        const char* Name;
        std::optional<std::string> Bytes;
        std::string Line;
    };
    const TCase cases[] = {
        {"no store file", std::nullopt, NoProduct},
        {"malformed store", std::string("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software]\n\"x\"=\"\n"),
         "OnCreate: Malformed registry file '" + FFile + "', line 3: unterminated string"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        std::remove(FFile.c_str());
        if (test.Bytes) WriteFileBytes(FFile, *test.Bytes);
        TInstallation installation;
        TRecordingView view;
        TInstallationSettings settings;
        settings.OnCreate(installation, view);
        EXPECT_EQ(view.Lines, std::vector<std::string>{test.Line});
        EXPECT_TRUE(view.LogPage);
        EXPECT_FALSE(view.OpenPackageEnabled);
        settings.OnDestroy(installation);
        EXPECT_FALSE(settings.FRegistry);
        EXPECT_EQ(std::filesystem::exists(FFile), test.Bytes.has_value());
    }
}

}  // namespace
