/*
 * Maps a backslash-separated key to an INI file and keeps typed values in it through QSettings.
 * The constructor fixes the path from the configuration folder in force at that moment, so
 * setConfigFolder affects only stores built after it. Numbers and flags are stored as text and
 * parsed on reading, with the caller's fallback for text that does not parse.
 */
#include "platform/settings/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace krv {

namespace {

const QString organisation = QStringLiteral("corvantech");

QString& configFolderOverride() {
  static QString folder;
  return folder;
}

// "Software\corvantech\gamut\figureeditor" -> "gamut/figureeditor".
QString applicationOf(const QString& key) {
  // Empty parts are dropped, so leading, doubled or trailing slashes make no difference.
  QStringList parts = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The organisation is looked for only after "Software" has gone, and each is dropped once at
  // most, so a later part of the same name stays.
  if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0) parts.removeFirst();
  if (!parts.isEmpty() && parts.first().compare(organisation, Qt::CaseInsensitive) == 0) parts.removeFirst();
  return parts.join(QLatin1Char('/'));
}

QString pathOf(const QString& section, const QString& name) { return section + QLatin1Char('/') + name; }

}  // namespace

Settings::Settings(const QString& key) {
  const QString file = QDir(configFolder()).filePath(organisation + QLatin1Char('/') + applicationOf(key) + ".conf");
  store_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
Settings::~Settings() = default;

QString Settings::readString(const QString& section, const QString& name, const QString& fallback) const {
  return store_->value(pathOf(section, name), fallback).toString();
}

int Settings::readInteger(const QString& section, const QString& name, int fallback) const {
  bool ok = false;
  // An absent value reads as empty text, which toInt rejects just as it rejects "abc"; " 12 "
  // gives 12.
  const int value = store_->value(pathOf(section, name)).toString().trimmed().toInt(&ok);
  return ok ? value : fallback;
}

bool Settings::readBool(const QString& section, const QString& name, bool fallback) const {
  const QString text = store_->value(pathOf(section, name)).toString().trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const int number = text.toInt(&ok);
  // Other text counts by its number: "0" is false, "2" and "-1" are true, and "yes" gives the
  // fallback.
  return ok ? number != 0 : fallback;
}

void Settings::writeString(const QString& section, const QString& name, const QString& value) {
  store_->setValue(pathOf(section, name), value);
}

void Settings::writeInteger(const QString& section, const QString& name, int value) {
  store_->setValue(pathOf(section, name), QString::number(value));
}

void Settings::writeBool(const QString& section, const QString& name, bool value) {
  store_->setValue(pathOf(section, name), value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::valueExists(const QString& section, const QString& name) const {
  return store_->contains(pathOf(section, name));
}

void Settings::deleteValue(const QString& section, const QString& name) { store_->remove(pathOf(section, name)); }

QStringList Settings::valueNames(const QString& section) const {
  // childKeys lists the direct keys of the open group. The group must be closed again, or its name
  // would prefix the keys of later calls.
  store_->beginGroup(section);
  const QStringList names = store_->childKeys();
  store_->endGroup();
  return names;
}

// Removing a group name takes the keys below it too; an empty name would clear the whole store.
void Settings::eraseSection(const QString& section) { store_->remove(section); }

// sync also takes in changes that other processes made to the file.
void Settings::flush() { store_->sync(); }

QString Settings::fileName() const { return store_->fileName(); }

void Settings::setConfigFolder(const QString& folder) { configFolderOverride() = folder; }

QString Settings::configFolder() {
  if (!configFolderOverride().isEmpty()) return configFolderOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

}  // namespace krv
