/*
 * Checks first whether the edit changes anything, then rebuilds the values of all configured
 * fields. Stored keys that are not configured are left out of the result.
 */
#include "EditedCustomValues.h"

#include "CAppConfig.h"
#include "CAppUtility.h"

std::optional<QString> EditedCustomValues(const QMap<QString, QString>& mome, const QString& caption,
                                          const QString& text) {
    const QList<TitleFieldInfo>& fields = g_AppConfig.CustomTitleFields;
    for (const TitleFieldInfo& field : fields) {
        if (field.caption != caption) continue;
        const auto stored = mome.constFind(field.key);
        if (stored != mome.cend() ? stored.value() == text : text.isEmpty()) return std::nullopt;
    }
    // Both lists grow together, because BuildJsonObject pairs them by index.
    QStringList keys, values;
    for (const TitleFieldInfo& field : fields) {
        keys.append(field.key);
        values.append(field.caption == caption ? text : mome.value(field.key));
    }
    return CAppUtility::BuildJsonObject(values, keys);
}
