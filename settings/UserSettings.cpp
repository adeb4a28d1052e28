#include "settings/UserSettings.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "system/Exception.h"
#include "settings/RegistryEx.h"
#include "settings/TrovaskConstants.h"

int ProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int FitExportsAtOnce(int count) { return std::clamp(count, 1, ProcessorCount()); }

int TUserSettings::ExportsAtOnce() const {
    try {
        TRegistryEx registry(FStore());
        registry.SetRootKey(HKEY_CURRENT_USER);
        registry.SetAccess(KEY_QUERY_VALUE);
        if (!registry.OpenKeyWithAccess(TrovaskRegistryKey, false)) return 1;
        const std::string text = registry.ReadString(ExportsAtOnceValue);
        char* end = nullptr;
        const long count = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || count < 1) return 1;
        return FitExportsAtOnce(static_cast<int>(std::min<long>(count, ProcessorCount())));
    } catch (const Exception&) {
        // A store that cannot be read leaves the serial run.
        return 1;
    }
}

bool TUserSettings::StoreExportsAtOnce(int count) const {
    try {
        TRegistryEx registry(FStore());
        // Only a set-up program stores anything: on Linux a missing settings
        // file is what makes the next start set the program up.
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        registry.SetAccess(KEY_QUERY_VALUE);
        if (!registry.OpenKeyWithAccess(TrovaskRegistryKey, false)) return false;
        registry.SetRootKey(HKEY_CURRENT_USER);
        if (!registry.OpenKey(TrovaskRegistryKey, true)) return false;
        registry.WriteString(ExportsAtOnceValue, std::to_string(FitExportsAtOnce(count)));
        return true;
    } catch (const Exception&) {
        return false;
    }
}
