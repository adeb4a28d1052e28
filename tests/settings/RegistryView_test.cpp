// Windows only: the registry's 32-bit and 64-bit views. The game, a 32-bit
// program, has its key written into the 32-bit view on 64-bit Windows, and the
// original tool, a 32-bit program itself, saw both keys there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/InstallationSettings.h"
#include "tests/support/TestRegistry.h"

namespace {

class TRecordingView : public ISettingsView {
public:
    std::vector<std::string> Lines;
    void EnableOpenPackage() override {}
    void ShowLoadFailure(const std::string& report) override { Lines.push_back(report); }
};

const std::string ProductKey = "Software\\Ostrelund\\Trovask";
const std::string GameKey = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament";

std::vector<TTestKey> Keys(const std::string& packageLocation) {
    return {{HKEY_LOCAL_MACHINE,
             ProductKey,
             {{"InstalledPath", "\"C:\\\\Trovask\\\\\""}, {"PackageLocation", packageLocation}}},
            {HKEY_LOCAL_MACHINE, GameKey, {{"Folder", "\"C:\\\\UT\""}}}};
}

// Start-up and exit of the program's settings: what was loaded, and the result lines.
struct TSession {
    TInstallation Installation;
    std::vector<std::string> Lines;
};
TSession StartAndExit() {
    TSession session;
    TRecordingView view;
    TInstallationSettings settings;
    settings.Load(session.Installation, view);
    settings.StorePackageLocation(session.Installation);
    session.Lines = view.Lines;
    return session;
}

TEST(RegistryView, KeysOfThe32BitViewAreReadAndWrittenBackThere) {
    TTestRegistry registry;
    registry.Write(Keys("\"\""), TRegistryView::Bits32);
    const TSession session = StartAndExit();
    EXPECT_EQ(session.Lines, std::vector<std::string>{});
    EXPECT_EQ(session.Installation.FInstalledPath, "C:\\Trovask\\");
    EXPECT_EQ(session.Installation.FGameFolder, "C:\\UT");

    EXPECT_EQ(registry.Contents(TRegistryView::Bits32), registry.Expected(Keys("\"C:\\\\UT\\\\System\"")));
    EXPECT_EQ(registry.Contents(TRegistryView::Bits64), "") << "nothing is written into the 64-bit view";
}

// A 64-bit installer of the game writes its key into the 64-bit view; the
// product's key is still looked for, and written, in the 32-bit view only.
TEST(RegistryView, TheGamesKeyIsFoundInThe64BitViewWhenNotInThe32BitOne) {
    const std::vector<TTestKey> keys = Keys("\"\"");
    TTestRegistry product;
    TTestRegistry game;
    product.Write({keys[0]}, TRegistryView::Bits32);
    game.Write({keys[1]}, TRegistryView::Bits64);
    const TSession session = StartAndExit();
    EXPECT_EQ(session.Lines, std::vector<std::string>{});
    EXPECT_EQ(session.Installation.FGameFolder, "C:\\UT");
    const std::vector<TTestKey> written = Keys("\"C:\\\\UT\\\\System\"");
    EXPECT_EQ(product.Contents(TRegistryView::Bits32), product.Expected({written[0]}));
    EXPECT_EQ(product.Contents(TRegistryView::Bits64), "") << "nothing is written into the 64-bit view";
    EXPECT_EQ(game.Contents(TRegistryView::Bits64), game.Expected({keys[1]}));
    EXPECT_EQ(game.Contents(TRegistryView::Bits32), "");
}

TEST(RegistryView, KeysOnlyInThe64BitViewAreNotFound) {
    TTestRegistry registry;
    registry.Write(Keys("\"\""), TRegistryView::Bits64);
    EXPECT_EQ(StartAndExit().Lines,
              std::vector<std::string>({"OnCreate: No Software\\Ostrelund\\Trovask\\ available in registry.",
                                        "Trovask's installer writes this key: install Trovask again to repair it."}));
    EXPECT_EQ(registry.Contents(TRegistryView::Bits64), registry.Expected(Keys("\"\"")));
}

} // namespace
