#pragma once
// A tool's system choice between its combos and crs.xml: restored when the
// tool is built, saved when it closes.
//
//   const QList<CrsChoiceCombos> combos{{comboBoxGroup, comboBoxDatum, comboBoxSystem}};
//   if (const auto shown = restoreCrsChoices(crsChoiceFile(), QStringLiteral("ComputeArea"), combos))
//       m_crs = shown->first();
//   ...
//   QString why;
//   const bool saved = saveCrsChoices(crsChoiceFile(), QStringLiteral("ComputeArea"), combos, &why);
//   reportChoiceSaved(saved, why);

#include "core/base/constants.h"
#include "widgets/combofillers.h"

#include <QList>
#include <QString>
#include <optional>

namespace qm {

// Restores the choices of the tool `name` of COORREFSYS, one set of combos
// per choice: each choice as readWriteCRSXMLFile::loadToolChoices reads it
// (a choice that cannot be read takes its default), shown by applyCrsChoice
// (an index beyond its list gives the default as well). Returns the choices
// shown; no value, and the combos as built, when the file does not exist.
std::optional<QList<CrsComboSelection>> restoreCrsChoices(const QString& crsFile, const QString& name,
                                                          const QList<CrsChoiceCombos>& combos);

// Saves the choices the combos show into the tool's element of an existing
// crs.xml (readWriteCRSXMLFile::saveToolChoice); false, with the reason in
// `why`, when they could not be saved.
bool saveCrsChoices(const QString& crsFile, const QString& name, const QList<CrsChoiceCombos>& combos,
                    QString* why);

} // namespace qm
