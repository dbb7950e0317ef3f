#pragma once
// The settings store of the real game: QSettings in its native format, organisation and
// application "Quorix", the section as a group (on Linux ~/.config/Quorix/Quorix.conf).

#include <QSettings>
#include <QString>
#include <memory>

#include "Settings.h"

namespace quorix {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    // An INI file at `iniPath`, for tests.
    explicit QtSettingsStore(const QString& iniPath);

    std::string Read(std::string_view app, std::string_view section, std::string_view key) override;
    void Store(std::string_view app, std::string_view section, std::string_view key,
               std::string_view value) override;
    bool Sync() override;
    std::string Location() const override;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace quorix
