#pragma once

// What the in-process benchmarks share: the median of their rounds, their "--name N" options, and a throwaway home
// so a run never touches the user's settings, library or keyring.

#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "support/Settings.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tallyhoop::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads "--<name> N" into `value` (at least 1) for each named option present.
struct IntOption
{
    const char* name;
    int* value;
};

inline void readIntOptions(int argc, char** argv, std::initializer_list<IntOption> options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        for (const IntOption& option : options) {
            if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i] + 2, option.name) == 0) {
                *option.value = std::max(1, std::atoi(argv[i + 1]));
            }
        }
    }
}

// XDG folders in a temporary folder, the in-memory keychain, and settings kept there, for the whole run.
class BenchHome
{
public:
    BenchHome()
        : m_prepared(prepare(m_folder)),
          m_settings(QString(), QStringList(), m_folder.path() + QStringLiteral("/managed.json"))
    {}

    Settings& settings() { return m_settings; }
    QString path() const { return m_folder.path(); }

private:
    static bool prepare(const QTemporaryDir& folder)
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        setKeychainBackend(std::make_shared<InMemoryKeychain>());
        return true;
    }

    QTemporaryDir m_folder;
    bool m_prepared;
    Settings m_settings;
};

} // namespace tallyhoop::bench
