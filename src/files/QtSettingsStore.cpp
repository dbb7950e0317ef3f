#include "QtSettingsStore.h"

#include <QFile>

namespace quorix {

namespace {
// Values are single-byte texts throughout the game; Latin-1 keeps every byte as it is.
QString FromBytes(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorix"),
                                            QStringLiteral("Quorix"))) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

std::string QtSettingsStore::Read(std::string_view, std::string_view section, std::string_view key) {
    // The application is fixed by how the store was opened; the section is a group.
    const QString name = FromBytes(section) + QLatin1Char('/') + FromBytes(key);
    const QVariant value = settings_->value(name);
    if (!value.isValid()) return {};
    return value.toString().toLatin1().toStdString();
}

void QtSettingsStore::Store(std::string_view, std::string_view section, std::string_view key, std::string_view value) {
    settings_->setValue(FromBytes(section) + QLatin1Char('/') + FromBytes(key), FromBytes(value));
}

bool QtSettingsStore::Sync() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string QtSettingsStore::Location() const { return QFile::encodeName(settings_->fileName()).toStdString(); }

}  // namespace quorix
