#pragma once

#include "support/SettingKeys.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace tallyhoop {

// Typed settings under dotted keys ("display.theme"), in three layers read in this order:
//   1. the administrator's file: root-owned, at a fixed system path, never written by the app;
//   2. launch arguments given as "-key value" pairs;
//   3. the user's own settings, stored as JSON so each value keeps its type (bool, integer, double, text, bytes).
// Typed readers give the default when the value found has another type, so "a wrong type reads as the default" holds.
class Settings
{
public:
    static constexpr char kAdministratorFile[] = "/etc/tallyhoop/managed-settings.json";

    // userFile empty: the standard per-user location, defaultUserFile().
    explicit Settings(const QString& userFile = {}, const QStringList& launchArguments = {},
                      const QString& administratorFile = QString::fromLatin1(kAdministratorFile));
    ~Settings();

    // "Tallyhoop/Tallyhoop.json" in the XDG config folder, as the environment names it now.
    static QString defaultUserFile();

    // The app-wide settings; set once at start-up (tests install their own).
    static Settings& shared();
    static void setShared(std::shared_ptr<Settings> settings);

    std::optional<QVariant> value(const QString& key) const;
    std::optional<QVariant> forcedValue(const QString& key) const;
    std::optional<QVariant> argumentValue(const QString& key) const;
    std::optional<QVariant> userValue(const QString& key) const;

    bool boolValue(const QString& key, bool fallback) const;
    qint64 intValue(const QString& key, qint64 fallback) const;
    double doubleValue(const QString& key, double fallback) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray bytesValue(const QString& key, const QByteArray& fallback = {}) const;

    // Writes go to the user's layer only; a forced value still wins when read.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void sync();

    // Keys of the table in SettingKeys.h, read from the layers their scope allows, by their own rule; a value of
    // another type reads as the default.
    bool read(const BoolSetting& setting) const;
    qint64 read(const IntSetting& setting) const;
    double read(const DoubleSetting& setting) const;
    QString read(const StringSetting& setting) const;
    QByteArray read(const BytesSetting& setting) const;
    void write(const BoolSetting& setting, bool value);
    void write(const IntSetting& setting, qint64 value);
    void write(const DoubleSetting& setting, double value);
    void write(const StringSetting& setting, const QString& value);
    void write(const BytesSetting& setting, const QByteArray& value);
    template <typename Setting> void remove(const Setting& setting) { remove(QString::fromLatin1(setting.key)); }

    // Launch options that take no value; each reads as true. A file path after one of them stays a file.
    static const QStringList& valuelessLaunchFlags();
    // Ends the options: everything after it is a file.
    static constexpr char kEndOfOptions[] = "--";

    // Parses "-key value" pairs and the valueless flags, up to "--"; a value reads as a boolean ("YES", "NO", "true",
    // "false"), an integer, a double, or else stays text.
    static QVariantMap parseLaunchArguments(const QStringList& arguments);
    // Reads the administrator's file when it is a regular file owned by root and writable by nobody else.
    static QVariantMap readAdministratorFile(const QString& path);
    static QSettings::Format jsonFormat();

private:
    // What identifies one version of the administrator's file.
    struct FileStamp
    {
        bool exists = false;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        qint64 changedSeconds = 0;
        qint64 changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

    std::optional<QVariant> scopedValue(const char* key, SettingScope scope) const;
    QVariantMap forcedValues() const;

    std::unique_ptr<QSettings> m_user;
    QVariantMap m_arguments;
    QString m_administratorFile;
    mutable std::mutex m_forcedLock;
    mutable QVariantMap m_forced;
    mutable FileStamp m_forcedStamp;
    mutable bool m_forcedRead = false;
};

// A setting's value read as a Boolean by the lenient rule: a Boolean as it is, a number when not zero, a text when,
// after leading white space, an optional sign and leading zeros, it begins with Y, y, T, t or a digit 1 to 9;
// anything else is false.
bool settingAsBool(const QVariant& value);

} // namespace tallyhoop
