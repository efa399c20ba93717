#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The custom values of an invoice (`mome`, key to value) once the custom
// field captioned `caption` holds `text`: every configured custom field in
// its configured order, the others with their stored values (empty when
// none), as the flat JSON object text that saves them. Nothing when the text
// leaves the field as it was: the value stored, or an empty text where none
// is stored.
std::optional<QString> EditedCustomValues(const QMap<QString, QString>& mome, const QString& caption,
                                          const QString& text);
