#pragma once

#include "FormCanvas.h"

#include <QString>
#include <QStringList>

// The printed parts of the two drawn forms: frames, rules, labels and the
// digit boxes, without the form's own data. The form page draws its values
// and editable fields over them; the template samples show them as they are.
namespace FormSkeleton {

// The title centred at the canvas top; returns its height, that of "中文".
int DrawTitle(FormCanvas& canvas, const QString& text);

// The travel table from T: the frame, every rule, the header texts, the
// allowance labels and the subtotal and total rows' rules and labels, for n
// data rows.
void DrawTravelTable(FormCanvas& canvas, int T, int n);
// The travel signature line below a gap of 0.2 e: five texts spaced by the
// widths of the five spacing texts.
void DrawTravelSignatures(FormCanvas& canvas, const QStringList& texts, const QStringList& spacing);

// The expense table from T: the frame, the rules, the header and the three
// signature labels, for n fee rows.
void DrawExpenseTable(FormCanvas& canvas, int T, int n);
// The amount lines with the capitals given and the amount in the digit boxes
// 佰 拾 万 仟 佰 拾 元 角 分, filled from the right with "¥" before the highest
// digit, or in figures across the box area beyond six digits.
void DrawExpenseAmount(FormCanvas& canvas, int T, int n, double total, const QString& capitals);
// 审核 (the text given), 出纳 and 领款人 at thirds, below a gap of 0.2 e.
void DrawExpenseSignatures(FormCanvas& canvas, const QString& reviewer);

// Where the remarks block keeps its values.
struct RemarksFields {
    CRect bank;
    CRect account;
    CRect payee;
    CRect other;
};
// The remarks block at the canvas top, with the payee block or without it
// (then only `other` is set); the canvas top stays.
RemarksFields DrawRemarks(FormCanvas& canvas, bool showPayee);
// The canvas top below the remarks block.
int RemarksBottom(const FormCanvas& canvas, bool showPayee);

}  // namespace FormSkeleton
