/*
 * Builds the quick-fill dialog: four line edits, each limited in length and filtered by key kind,
 * above a fill and a cancel button. After the dialog closes, the getters turn the edits' text into
 * numbers and fall back to defaults for text that does not parse.
 */
#include "uFormFillData.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "uPublicFunction.h"

namespace ravo::gui {

namespace {

// Each edit gets a fixed width and its own key filter, whose callback accepts the dialog when the
// parent is a QDialog; which key triggers it is decided inside TEditKeyFilter.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, int maxLength, TKeyFilter filter) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  e->setFixedWidth(140);
  new TEditKeyFilter(e, filter, [parent] {
    if (auto* d = qobject_cast<QDialog*>(parent)) d->accept();
  });
  return e;
}

// The trimmed text must parse as a whole integer; empty or non-numeric text gives the fallback.
long long IntOf(const QLineEdit* e, long long fallback) {
  bool ok = false;
  const long long v = e->text().trimmed().toLongLong(&ok);
  return ok ? v : fallback;
}

// Text that TryStrToFloat rejects reads as 0.
double FloatOf(const QLineEdit* e) {
  Extended v = 0;
  return TryStrToFloat(e->text(), v) ? static_cast<double>(v) : 0.0;
}

}  // namespace

TFrmFillData::TFrmFillData(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmFillData");
  setWindowTitle("快速填充设置");
  EtStartYear = MakeEdit(this, "EtStartYear", "1", 4, kfDigits);
  EtStartValue = MakeEdit(this, "EtStartValue", "1", 12, kfSignedDecimal);
  EtStep = MakeEdit(this, "EtStep", "0", 12, kfSignedDecimal);
  EtNum = MakeEdit(this, "EtNum", "0", 2, kfDigits);
  auto* form = new QFormLayout;
  form->addRow("填充起始年：", EtStartYear);
  form->addRow("填充起始值：", EtStartValue);
  form->addRow("填充增量：", EtStep);
  form->addRow("填充单元格数量：", EtNum);
  MlSkinButton1 = new QPushButton("填充", this);
  MlSkinButton1->setObjectName("MlSkinButton1");
  MlSkinButton1->setDefault(true);
  MlSkinButton2 = new QPushButton("取消", this);
  MlSkinButton2->setObjectName("MlSkinButton2");
  connect(MlSkinButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(MlSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MlSkinButton1);
  buttons->addWidget(MlSkinButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  // The dialog is fixed to its layout's preferred size, so it cannot be resized.
  setFixedSize(sizeHint());
}

// The start column allows at most 4 characters and the count at most 2, so both narrowings to int
// stay in range.
int TFrmFillData::StartColumn() const { return static_cast<int>(IntOf(EtStartYear, 1)); }
double TFrmFillData::StartValue() const { return FloatOf(EtStartValue); }
double TFrmFillData::Step() const { return FloatOf(EtStep); }
int TFrmFillData::Count() const { return static_cast<int>(IntOf(EtNum, 0)); }

}  // namespace ravo::gui
