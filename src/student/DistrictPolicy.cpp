#include "student/DistrictPolicy.h"

#include "support/Settings.h"

namespace tallyhoop {

namespace {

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

bool districtRequiresCloudMode(const Settings& settings)
{
    const QString key = QString::fromLatin1(kDistrictRequireCloudModeKey);
    if (const auto forced = settings.forcedValue(key)) {
        return settingAsBool(*forced);
    }
    if (const auto argument = settings.argumentValue(key)) {
        return settingAsBool(*argument);
    }
    return false;
}

bool districtRequiresCloudMode()
{
    return districtRequiresCloudMode(Settings::shared());
}

} // namespace tallyhoop
