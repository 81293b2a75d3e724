#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace krv {

// A settings store in the user's configuration folder (XDG_CONFIG_HOME), one file per
// key of the design: "Software\corvantech\OXA" is <config>/corvantech/OXA.conf. Values
// live in sections under the design's section and value names.
class Settings {
 public:
  // The key as the design writes it; "Software\" and the organisation are optional and
  // the organisation's case does not matter ("Software\Corvantech\OXA" is the same store).
  explicit Settings(const QString& key);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  QString readString(const QString& section, const QString& name, const QString& fallback = {}) const;
  // A value that is absent or not an integer gives the fallback.
  int readInteger(const QString& section, const QString& name, int fallback) const;
  bool readBool(const QString& section, const QString& name, bool fallback) const;
  void writeString(const QString& section, const QString& name, const QString& value);
  void writeInteger(const QString& section, const QString& name, int value);
  void writeBool(const QString& section, const QString& name, bool value);

  bool valueExists(const QString& section, const QString& name) const;
  void deleteValue(const QString& section, const QString& name);
  // The value names of a section, sorted.
  QStringList valueNames(const QString& section) const;
  void eraseSection(const QString& section);
  // Writes pending changes to the file (also done when the object goes).
  void flush();

  QString fileName() const;

  // The folder that holds the organisation's folder; tests point it at a temporary
  // folder. An empty folder restores the user's configuration folder.
  static void setConfigFolder(const QString& folder);
  static QString configFolder();

 private:
  std::unique_ptr<QSettings> store_;
};

}  // namespace krv
