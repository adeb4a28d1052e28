/*
 * Checks TRegistryEx from two sides. The fixture tests open, read and write keys that
 * TTestRegistry has put in the registry, and judge the accessor by the values it returns. The call
 * tests hand it a TMockStore instead and judge it by the handles, paths and masks it passes on. In
 * both, the root and access mask are set first, since a later OpenKeyWithAccess depends on them,
 * while OpenKey asks for full access whatever the mask.
 */
#include "settings/RegistryEx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/TestRegistry.h"

namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::SetArgReferee;

// OpenKey hands back its new key through the last reference parameter, which is why the
// expectations set argument 4. QueryValue returns type and size the same way.
class TMockStore : public IRegistryStore {
public:
    MOCK_METHOD(long, OpenKey, (TRegKey, const std::string&, std::uint32_t, bool, TRegKey&), (override));
    MOCK_METHOD(long, QueryValue, (TRegKey, const std::string&, std::uint32_t&, char*, std::uint32_t&), (override));
    MOCK_METHOD(long, SetStringValue, (TRegKey, const std::string&, const std::string&), (override));
    MOCK_METHOD(long, CloseKey, (TRegKey), (override));
};

// A two-level tree in the registry the program reaches.
class RegistryExFileTest : public ::testing::Test {
protected:
    TTestRegistry FRegistry;

    void SetUp() override {
        // "Level" holds a different text in each key, so reading it tells which key is open.
        // "Count" is there to be read with the wrong type.
        FRegistry.Write({{HKEY_LOCAL_MACHINE, "Software\\Ostrelund", {{"Level", "\"maker\""}}},
                         {HKEY_LOCAL_MACHINE,
                          "Software\\Ostrelund\\Trovask",
                          {{"Level", "\"product\""}, {"Count", "dword:00000001"}}},
                         {HKEY_CURRENT_USER, "Software", {{"Level", "\"user\""}}}});
    }
};

TEST_F(RegistryExFileTest, StartsOnTheCurrentUserWithNoKeyOpen) {
    TRegistryEx registry;
    EXPECT_FALSE(registry.ValueExists("Level"));
    // No root was set, and "user" is stored only beneath HKEY_CURRENT_USER, so the read below also
    // proves the default root.
    ASSERT_TRUE(registry.OpenKeyWithAccess("Software", false));
    EXPECT_EQ(registry.ReadString("Level"), "user");
}

TEST_F(RegistryExFileTest, AbsoluteAndRelativePathsWhileAKeyIsOpen) {
    TRegistryEx registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.SetAccess(KEY_QUERY_VALUE);
    ASSERT_TRUE(registry.OpenKeyWithAccess("Software\\Ostrelund", false));
    EXPECT_EQ(registry.ReadString("Level"), "maker");

    // Relative: beneath the open key.
    ASSERT_TRUE(registry.OpenKeyWithAccess("Trovask\\", false));
    EXPECT_EQ(registry.ReadString("Level"), "product");

    // Absolute: from the root, the leading backslash dropped.
    ASSERT_TRUE(registry.OpenKeyWithAccess("\\Software\\Ostrelund", false));
    EXPECT_EQ(registry.ReadString("Level"), "maker");

    // A failed open leaves the open key as it was.
    EXPECT_FALSE(registry.OpenKeyWithAccess("Nothing", false));
    EXPECT_EQ(registry.ReadString("Level"), "maker");

    // A new root closes the open key.
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The key open until now has a "Level", so finding none shows that its handle is no longer
    // used.
    EXPECT_FALSE(registry.ValueExists("Level"));
}

TEST_F(RegistryExFileTest, AnEmptyPathWithCanCreateReopensTheBaseKeyAndCreatesNothing) {
    const std::string before = FRegistry.Contents();
    TRegistryEx registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKeyWithAccess("Software\\Ostrelund\\Trovask", false));
    // The base key is the open one here, so "product" is still read. After CloseKey the base is
    // the root itself.
    ASSERT_TRUE(registry.OpenKeyWithAccess("", true));
    EXPECT_EQ(registry.ReadString("Level"), "product");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("", true));
    // Comparing the whole contents catches a key created anywhere in the test tree by the two
    // opens that allowed it.
    EXPECT_EQ(FRegistry.Contents(), before);
}

TEST_F(RegistryExFileTest, ReadsWritesAndTellsValuesApart) {
    TRegistryEx registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.SetAccess(KEY_QUERY_VALUE);
    ASSERT_TRUE(registry.OpenKeyWithAccess("Software\\Ostrelund\\Trovask", false));
    // Stored as "Count": value names match without regard to case.
    EXPECT_TRUE(registry.ValueExists("count")); // whatever its type
    EXPECT_FALSE(registry.ValueExists("Missing"));
    // A missing value reads as empty text and does not throw, unlike one of the wrong type.
    EXPECT_EQ(registry.ReadString("Missing"), "");
    try {
        registry.ReadString("Count");
        // Reached only when nothing was thrown. Without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "read a dword as text";
    } catch (const ERegistryException& failure) {
        EXPECT_EQ(failure.Message(), "Invalid data type for 'Count'");
    }
    // Query rights only: the write is refused.
    try {
        registry.WriteString("Level", "changed");
        ADD_FAILURE() << "wrote with query rights";
    } catch (const ERegistryException& failure) {
        EXPECT_EQ(failure.Message(), "Failed to set data for 'Level'");
    }
    // The query-only key is still open, so the leading backslash is needed to start from the root
    // again. OpenKey asks for full access, which lets the same write succeed.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrelund\\Trovask", false));
    registry.WriteString("Level", "changed");
    EXPECT_EQ(registry.ReadString("Level"), "changed");
}

// The exact calls the accessor makes on the store.
TEST(RegistryExCalls, PassesTheMaskAndClosesTheOldKeyAfterTheNewOneIsOpen) {
    auto owned = std::make_unique<TMockStore>();
    // The accessor takes over the store below. The reference stays valid because moving the
    // pointer does not move the object.
    TMockStore& store = *owned;
    {
        // Expectations made in this block must be met in the order written, which is what proves
        // that a close follows the open.
        InSequence order;
        EXPECT_CALL(store, OpenKey(HKEY_LOCAL_MACHINE, "A\\", KEY_QUERY_VALUE, false, _))
            .WillOnce(DoAll(SetArgReferee<4>(TRegKey{7}), Return(ERROR_SUCCESS)));
        // The path is relative to key 7, and OpenKey passes KEY_ALL_ACCESS although the mask was
        // set to KEY_QUERY_VALUE.
        EXPECT_CALL(store, OpenKey(TRegKey{7}, "B", KEY_ALL_ACCESS, true, _))
            .WillOnce(DoAll(SetArgReferee<4>(TRegKey{8}), Return(ERROR_SUCCESS)));
        EXPECT_CALL(store, CloseKey(TRegKey{7})).WillOnce(Return(ERROR_SUCCESS));
        // An empty path reopens the base key 8, with create turned from true to false. The mask is
        // KEY_QUERY_VALUE again, so the full access of the previous open was for that call only.
        EXPECT_CALL(store, OpenKey(TRegKey{8}, "", KEY_QUERY_VALUE, false, _))
            .WillOnce(DoAll(SetArgReferee<4>(TRegKey{9}), Return(ERROR_SUCCESS)));
        EXPECT_CALL(store, CloseKey(TRegKey{8})).WillOnce(Return(ERROR_SUCCESS));
        // The absolute path goes to the root, not to key 9. As the open is refused, key 9 must
        // stay open until the destructor.
        EXPECT_CALL(store, OpenKey(HKEY_LOCAL_MACHINE, "C", KEY_QUERY_VALUE, false, _))
            .WillOnce(Return(ERROR_ACCESS_DENIED));
        EXPECT_CALL(store, CloseKey(TRegKey{9})).WillOnce(Return(ERROR_SUCCESS));
    }
    TRegistryEx registry(std::move(owned));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.SetAccess(KEY_QUERY_VALUE);
    ASSERT_TRUE(registry.OpenKeyWithAccess("A\\", false));
    ASSERT_TRUE(registry.OpenKey("B", true));
    ASSERT_TRUE(registry.OpenKeyWithAccess("", true));
    EXPECT_FALSE(registry.OpenKeyWithAccess("\\C", false));
} // the destructor closes key 9, the one still open

// Fills in a query as the store would for a value of this type and data.
auto Answer(std::uint32_t type, std::string data, long onRead = ERROR_SUCCESS) {
    // Captures copies, because the mock runs this after Answer has returned.
    return [type, data, onRead](TRegKey, const std::string&, std::uint32_t& outType, char* buffer,
                                std::uint32_t& size) -> long {
        outType = type;
        // A null buffer asks for type and size only. It succeeds even when onRead is an error, so
        // a case can fail in the second query alone.
        if (!buffer) {
            size = static_cast<std::uint32_t>(data.size());
            return ERROR_SUCCESS;
        }
        if (onRead != ERROR_SUCCESS) return onRead;
        // Relies on the caller having made the buffer at least as large as the size given by the
        // first query.
        std::memcpy(buffer, data.data(), data.size());
        size = static_cast<std::uint32_t>(data.size());
        return ERROR_SUCCESS;
    };
}

TEST(RegistryExCalls, ReadStringFollowsTypeSizeAndReadResult) {
    struct TCase {
        const char* Name;
        std::uint32_t Type;
        std::string Data;
        long OnRead;
        std::string Expected; // or the failure's message
    };
    // "text" has 10 bytes, 5 of path, a null and 4 of junk, and is cut at the null. "expand" keeps
    // %HOME% as it stands. "empty" is a dword of size 0 and still gives empty text, whereas 4
    // bytes of the same type are refused. "vanished" reports 3 bytes, then fails when they are
    // fetched.
    const TCase cases[] = {
        {"text", REG_SZ, std::string("C:\\UT\0junk", 10), ERROR_SUCCESS, "C:\\UT"},
        {"unterminated", REG_SZ, "abc", ERROR_SUCCESS, "abc"},
        {"expand", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9), ERROR_SUCCESS, "%HOME%\\x"},
        {"empty", REG_DWORD, "", ERROR_SUCCESS, ""},
        {"number", REG_DWORD, std::string("\1\0\0\0", 4), ERROR_SUCCESS, "Invalid data type for 'number'"},
        {"vanished", REG_SZ, "abc", ERROR_MORE_DATA, "Failed to get data for 'vanished'"},
        {"binary", REG_BINARY, "ab", ERROR_SUCCESS, "Invalid data type for 'binary'"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        auto store = std::make_unique<TMockStore>();
        // Any key handle is accepted since no key is opened here, and repeated calls are allowed
        // because a read may ask for the size before the data.
        EXPECT_CALL(*store, QueryValue(_, test.Name, _, _, _))
            .WillRepeatedly(Answer(test.Type, test.Data, test.OnRead));
        TRegistryEx registry(std::move(store));
        std::string result;
        try {
            result = registry.ReadString(test.Name);
        } catch (const ERegistryException& failure) {
            // Text and failure message share one variable, so a single comparison covers both
            // outcomes.
            result = failure.Message();
        }
        EXPECT_EQ(result, test.Expected);
    }
}

} // namespace
