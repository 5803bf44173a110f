/*
 * Stores the user's settings as a JSON file through a QSettings format it registers, and answers
 * each key from three layers in order: the administrator's file, the parsed launch arguments, then
 * the user's file, where the first layer holding the key wins. Typed reads turn the found QVariant
 * into the wanted type by strict or lenient rules and fall back to the default on a mismatch,
 * while scoped reads stop at the lowest layer the key's scope allows. Writes go only to the user's
 * file. One process-wide instance is created lazily under a mutex and can be replaced through
 * setShared.
 */
#include "support/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <mutex>
#include <sys/stat.h>

namespace tallyhoop {

namespace {

// JSON keeps booleans and texts apart but not integers, doubles and bytes, so those carry a one-key tag object.
QJsonValue encodeValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        // Integers are kept as decimal text because JSON numbers are doubles, so a value above
        // 2^53 keeps every digit and reads back as LongLong.
        return QJsonObject{{QStringLiteral("int"), QString::number(value.toLongLong())}};
    case QMetaType::ULongLong:
        return QJsonObject{{QStringLiteral("int"), QString::number(value.toULongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        // The tag keeps a double apart from an integer, so 3.0 written as a double comes back as a
        // Double, not an integer.
        return QJsonObject{{QStringLiteral("double"), value.toDouble()}};
    case QMetaType::QByteArray:
        return QJsonObject{{QStringLiteral("bytes"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : value.toList()) {
            items.append(encodeValue(item));
        }
        return QJsonObject{{QStringLiteral("list"), items}};
    }
    // Any other type is saved as its text and reads back as a QString, so its original type is
    // lost.
    default:
        return value.toString();
    }
}

std::optional<QVariant> decodeValue(const QJsonValue& json)
{
    if (json.isBool()) {
        return QVariant(json.toBool());
    }
    if (json.isString()) {
        return QVariant(json.toString());
    }
    // Plain JSON numbers, arrays and null are not values this format writes; such a key is dropped
    // and reads as absent.
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject tagged = json.toObject();
    // A tag object holds exactly one key, so an object with none or several is dropped.
    if (tagged.size() != 1) {
        return std::nullopt;
    }
    const QString tag = tagged.begin().key();
    const QJsonValue inner = tagged.begin().value();
    if (tag == QLatin1String("int") && inner.isString()) {
        bool ok = false;
        const qlonglong number = inner.toString().toLongLong(&ok);
        // An int tag whose text does not parse as a 64-bit integer drops the key.
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    if (tag == QLatin1String("double") && inner.isDouble()) {
        return QVariant(inner.toDouble());
    }
    if (tag == QLatin1String("bytes") && inner.isString()) {
        return QVariant(QByteArray::fromBase64(inner.toString().toLatin1()));
    }
    if (tag == QLatin1String("list") && inner.isArray()) {
        QVariantList items;
        for (const QJsonValue& item : inner.toArray()) {
            // An item that does not decode is skipped rather than failing the list, so the list
            // can come back shorter.
            if (auto decoded = decodeValue(item)) {
                items.append(*decoded);
            }
        }
        return QVariant(items);
    }
    return std::nullopt;
}

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    // An empty or whitespace-only file is a new, empty settings file, not an error.
    if (bytes.trimmed().isEmpty()) {
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // On a parse error or a non-object document the map is left empty and false is returned.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto value = decodeValue(it.value())) {
            map.insert(it.key(), *value);
        }
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        object.insert(it.key(), encodeValue(it.value()));
    }
    // Only a failed write reports failure; the whole map is rewritten each time.
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

std::shared_ptr<Settings>& sharedSlot()
{
    static std::shared_ptr<Settings> slot;
    return slot;
}

std::mutex& sharedLock()
{
    static std::mutex lock;
    return lock;
}

QVariant parseArgumentText(const QString& text)
{
    // Only these exact spellings become Booleans; "Yes" stays text. Then "42" becomes an integer,
    // "1.5" a double, and anything else stays text.
    if (text == QLatin1String("YES") || text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("NO") || text == QLatin1String("false")) {
        return false;
    }
    bool ok = false;
    const qlonglong integer = text.toLongLong(&ok);
    if (ok) {
        return integer;
    }
    const double number = text.toDouble(&ok);
    if (ok) {
        return number;
    }
    return text;
}

QVariant fromJson(const QJsonValue& json)
{
    // The administrator's JSON numbers are all doubles; a whole number such as 3.0 becomes integer
    // 3 so the integer reads accept it, while 2.5 stays a double.
    if (json.isDouble()) {
        const double number = json.toDouble();
        const auto integer = static_cast<qlonglong>(number);
        if (static_cast<double>(integer) == number) {
            return integer;
        }
        return number;
    }
    return json.toVariant();
}

bool exactBool(const std::optional<QVariant>& found, bool fallback)
{
    return found && found->typeId() == QMetaType::Bool ? found->toBool() : fallback;
}

// Only stored integer types count here; a double, a text or a Boolean gives the fallback.
qint64 typedInt(const std::optional<QVariant>& found, qint64 fallback)
{
    if (!found) {
        return fallback;
    }
    switch (found->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return found->toLongLong();
    default:
        return fallback;
    }
}

qint64 convertedInt(const QVariant& value)
{
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double real = value.toDouble();
        // The 9e18 bound keeps the cast inside the 64-bit range, so 1e19 gives 0, as does 2.5.
        const bool whole = std::isfinite(real) && std::trunc(real) == real && std::abs(real) < 9.0e18;
        return whole ? static_cast<qint64>(real) : 0;
    }
    case QMetaType::QString:
        // Surrounding spaces are ignored: " 42 " gives 42, while "4.0" or "abc" give 0.
        number = value.toString().trimmed().toLongLong(&ok);
        return ok ? number : 0;
    default:
        return 0;
    }
}

double typedDouble(const std::optional<QVariant>& found, double fallback)
{
    if (!found) {
        return fallback;
    }
    // Integers are accepted too, because a whole number such as 1 in the administrator's file
    // arrives as an integer through fromJson.
    switch (found->typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return found->toDouble();
    default:
        return fallback;
    }
}

QString typedString(const std::optional<QVariant>& found, const QString& fallback)
{
    return found && found->typeId() == QMetaType::QString ? found->toString() : fallback;
}

QByteArray typedBytes(const std::optional<QVariant>& found, const QByteArray& fallback)
{
    return found && found->typeId() == QMetaType::QByteArray ? found->toByteArray() : fallback;
}

// Skips leading spaces, one sign and leading zeros, then judges by the next character: "  +007" is
// true, "000" and "-0" are false, "No" is false, "-1" is true.
bool textAsBool(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        ++i;
    }
    while (i < text.size() && text.at(i) == QLatin1Char('0')) {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
           (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

} // namespace

// Any number that is not zero is true; byte arrays, lists and other types are false.
bool settingAsBool(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString:
        return textAsBool(value.toString());
    default:
        return false;
    }
}

QSettings::Format Settings::jsonFormat()
{
    // The function-local static registers the format once, so every call returns the same format.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QString Settings::defaultUserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tallyhoop/Tallyhoop.json");
}

Settings::Settings(const QString& userFile, const QStringList& launchArguments, const QString& administratorFile)
    : m_arguments(parseLaunchArguments(launchArguments)), m_administratorFile(administratorFile)
{
    const QString path = userFile.isEmpty() ? defaultUserFile() : userFile;
    // The folder is created so QSettings can write the file there; a failure here is not reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_user = std::make_unique<QSettings>(path, jsonFormat());
}

Settings::~Settings()
{
    // Flushes pending writes so changes made just before destruction reach the file.
    if (m_user) {
        m_user->sync();
    }
}

Settings& Settings::shared()
{
    // The lock covers both the check and the creation, so two threads calling at once get one
    // instance.
    std::lock_guard lock(sharedLock());
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<Settings>();
    }
    return *slot;
}

void Settings::setShared(std::shared_ptr<Settings> settings)
{
    std::lock_guard lock(sharedLock());
    sharedSlot() = std::move(settings);
}

// Unlike scopedValue, this consults all three layers whatever scope the key is declared with.
std::optional<QVariant> Settings::value(const QString& key) const
{
    if (auto forced = forcedValue(key)) {
        return forced;
    }
    if (auto argument = argumentValue(key)) {
        return argument;
    }
    return userValue(key);
}

std::optional<QVariant> Settings::forcedValue(const QString& key) const
{
    const QVariantMap forced = forcedValues();
    const auto it = forced.constFind(key);
    if (it == forced.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QVariantMap Settings::forcedValues() const
{
    // A policy the administrator sets or lifts during the run applies at the next read; the file is read again only
    // when it has changed.
    struct stat info
    {
    };
    FileStamp stamp;
    // When the path is empty or lstat fails, the stamp keeps its default, so a file that appears
    // or disappears also counts as a change. lstat is used to match readAdministratorFile, which
    // refuses links.
    if (!m_administratorFile.isEmpty() && ::lstat(QFile::encodeName(m_administratorFile).constData(), &info) == 0) {
        stamp = {true,
                 static_cast<qint64>(info.st_ino),
                 static_cast<qint64>(info.st_size),
                 static_cast<qint64>(info.st_mtim.tv_sec),
                 static_cast<qint64>(info.st_mtim.tv_nsec),
                 static_cast<qint64>(info.st_ctim.tv_sec),
                 static_cast<qint64>(info.st_ctim.tv_nsec)};
    }
    // The cached map, stamp and flag are changed from const reads, which may come from several
    // threads, so they are used only under this lock.
    std::lock_guard guard(m_forcedLock);
    // The first call always reads, even when there is no file and the stamp matches its default;
    // after that a changed inode, size, modification or change time forces a new read.
    if (!m_forcedRead || stamp != m_forcedStamp) {
        m_forced = readAdministratorFile(m_administratorFile);
        m_forcedStamp = stamp;
        m_forcedRead = true;
    }
    // A copy is returned, taken under the lock, so later refreshes do not change what the caller
    // holds.
    return m_forced;
}

std::optional<QVariant> Settings::argumentValue(const QString& key) const
{
    const auto it = m_arguments.constFind(key);
    if (it == m_arguments.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QVariant> Settings::userValue(const QString& key) const
{
    // Checking contains first tells an absent key apart from one that is stored.
    if (!m_user->contains(key)) {
        return std::nullopt;
    }
    return m_user->value(key);
}

bool Settings::boolValue(const QString& key, bool fallback) const
{
    return exactBool(value(key), fallback);
}

qint64 Settings::intValue(const QString& key, qint64 fallback) const
{
    return typedInt(value(key), fallback);
}

double Settings::doubleValue(const QString& key, double fallback) const
{
    return typedDouble(value(key), fallback);
}

QString Settings::stringValue(const QString& key, const QString& fallback) const
{
    return typedString(value(key), fallback);
}

QByteArray Settings::bytesValue(const QString& key, const QByteArray& fallback) const
{
    return typedBytes(value(key), fallback);
}

// For example, districtRequireCloudMode has launch-argument scope, so a value in the user's own
// file is never seen.
std::optional<QVariant> Settings::scopedValue(const char* key, SettingScope scope) const
{
    const QString name = QString::fromLatin1(key);
    if (auto forced = forcedValue(name)) {
        return forced;
    }
    if (scope == SettingScope::administrator) {
        return std::nullopt;
    }
    if (auto argument = argumentValue(name)) {
        return argument;
    }
    if (scope == SettingScope::launchArgument) {
        return std::nullopt;
    }
    return userValue(name);
}

bool Settings::read(const BoolSetting& setting) const
{
    const auto found = scopedValue(setting.key, setting.scope);
    // Under the lenient rule any found value is converted, so a text such as "maybe" reads as
    // false, not as the fallback; only an absent key gives the fallback.
    if (setting.rule == BoolRule::lenient) {
        return found ? settingAsBool(*found) : setting.fallback;
    }
    return exactBool(found, setting.fallback);
}

qint64 Settings::read(const IntSetting& setting) const
{
    const auto found = scopedValue(setting.key, setting.scope);
    // Once a value is found, the converted rule never uses the fallback: "abc" reads as 0.
    if (setting.rule == IntRule::converted && found) {
        return convertedInt(*found);
    }
    return typedInt(found, setting.fallback);
}

double Settings::read(const DoubleSetting& setting) const
{
    return typedDouble(scopedValue(setting.key, setting.scope), setting.fallback);
}

QString Settings::read(const StringSetting& setting) const
{
    return typedString(scopedValue(setting.key, setting.scope), QString::fromLatin1(setting.fallback));
}

QByteArray Settings::read(const BytesSetting& setting) const
{
    // The default for bytes is always empty.
    return typedBytes(scopedValue(setting.key, setting.scope), {});
}

void Settings::write(const BoolSetting& setting, bool value)
{
    setValue(QString::fromLatin1(setting.key), value);
}

void Settings::write(const IntSetting& setting, qint64 value)
{
    // Stored as qlonglong so that encodeValue writes an int tag and the value reads back as
    // LongLong, which typedInt accepts.
    setValue(QString::fromLatin1(setting.key), QVariant::fromValue<qlonglong>(value));
}

void Settings::write(const DoubleSetting& setting, double value)
{
    setValue(QString::fromLatin1(setting.key), value);
}

void Settings::write(const StringSetting& setting, const QString& value)
{
    setValue(QString::fromLatin1(setting.key), value);
}

void Settings::write(const BytesSetting& setting, const QByteArray& value)
{
    setValue(QString::fromLatin1(setting.key), value);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    // Only the user's file changes; a value forced by the administrator or given at launch still
    // wins on the next read.
    m_user->setValue(key, value);
}

void Settings::remove(const QString& key)
{
    m_user->remove(key);
}

void Settings::sync()
{
    m_user->sync();
}

const QStringList& Settings::valuelessLaunchFlags()
{
    static const QStringList flags{QStringLiteral("-TallyhoopUITesting"), QStringLiteral("-TallyhoopStartSignedOut")};
    return flags;
}

QVariantMap Settings::parseLaunchArguments(const QStringList& arguments)
{
    QVariantMap result;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& flag = arguments.at(i);
        // Arguments after the end-of-options marker are ignored.
        if (flag == QLatin1String(kEndOfOptions)) {
            break;
        }
        if (valuelessLaunchFlags().contains(flag)) {
            // A valueless flag is stored without its leading dash, as true.
            result.insert(flag.mid(1), true);
            continue;
        }
        // A value flag needs a following argument, exactly one leading dash and a name; "--x", a
        // lone "-" and a last argument are skipped one at a time, so the next argument is still
        // tried as a flag.
        if (i + 1 >= arguments.size() || flag.size() < 2 || !flag.startsWith(QLatin1Char('-')) ||
            flag.startsWith(QLatin1String("--"))) {
            continue;
        }
        // For example, "-display.theme Light" stores "Light" under "display.theme", and
        // "-rating.completedGames 5" stores the integer 5.
        result.insert(flag.mid(1), parseArgumentText(arguments.at(i + 1)));
        // The value is consumed, so a value such as "-1" is not taken as a flag.
        ++i;
    }
    return result;
}

QVariantMap Settings::readAdministratorFile(const QString& path)
{
    struct stat info
    {
    };
    const QByteArray nativePath = QFile::encodeName(path);
    // lstat: a symbolic link planted by someone else must not stand in for the administrator's file.
    if (path.isEmpty() || ::lstat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0 ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Unreadable JSON or a document that is not an object also forces nothing.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        return {};
    }
    QVariantMap result;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A null entry is skipped, so it does not force the key to an empty value.
        if (!it.value().isNull() && !it.value().isUndefined()) {
            result.insert(it.key(), fromJson(it.value()));
        }
    }
    return result;
}

} // namespace tallyhoop
