#pragma once
// The text property dialogs: a text's string, height, width, angle, position,
// font, pen and colour; a text with a leader's string, height, width ratio,
// angle, font, arrowhead, leader shape, pen and colour.

#include "dialogs/PropertyDialog.h"

#include <QString>

#include <cstddef>
#include <string>

class QRadioButton;
class QWidget;

// A text dialog's string as its entity keeps it. Left as it was, the
// entity's own bytes stay, however long they are; changed, the string typed
// goes into code page 932 (without line breaks for a text of one line) and
// is kept to what the entity holds, cut on a character boundary once the
// user has let it be.
struct TextDialogString {
    std::string original;       // the entity's text, code page 932
    std::size_t maxBytes = 0;   // longest changed string kept
    bool oneLine = false;       // carriage returns and line feeds are taken out
    QString shown;              // what the field showed when the dialog opened

    bool Unchanged(const QString& typed) const { return typed == shown; }
    // The changed string typed, in code page 932, before any cut.
    std::string Converted(const QString& typed) const;
    // Asks, as a save does, before a changed string is cut; true when
    // nothing is cut or the user lets it be.
    bool MayStore(const QString& typed, QWidget* parent) const;
    std::string Stored(const QString& typed) const;
};

inline constexpr unsigned IDD_CHANGE_TEXT = 214;
inline constexpr unsigned IDD_CHANGE_LINE_TEXT = 216;

class CChangeTextDlg : public CPropertyDialog {
    Q_OBJECT
public:
    static constexpr int IDC_STRING = 1146;
    static constexpr int IDC_HEIGHT = 1172;
    static constexpr int IDC_WIDTH = 1188;
    static constexpr int IDC_ANGLE = 1200;
    static constexpr int IDC_FONT = 1247;
    static constexpr int IDC_X = 1248;
    static constexpr int IDC_Y = 1249;
    static constexpr int IDC_COLOR = 1250;
    static constexpr int IDC_PEN = 1412;

    explicit CChangeTextDlg(QWidget* parent = nullptr);

    QString text;
    TextDialogString stored;    // what becomes of text in the entity
    double height = 0, width = 0, angle = 0;
    double posX = 0, posY = 0;  // relative to the drawing origin
    std::string fontName;       // code page 932

protected:
    bool OnInitDialog() override;
    // Closes only when every field passed and the string may be stored.
    void OnOK() override;
};

class CChangeLineTextDlg : public CPropertyDialog {
    Q_OBJECT
public:
    static constexpr int IDC_STRING = 1147;
    static constexpr int IDC_HEIGHT = 1173;
    static constexpr int IDC_X_SCALE = 1189;
    static constexpr int IDC_ANGLE = 1201;
    static constexpr int IDC_FONT = 1251;
    static constexpr int IDC_FREE_LINE = 1252;
    static constexpr int IDC_GUIDE_LINE = 1253;
    static constexpr int IDC_UNDERLINE = 1254;
    static constexpr int IDC_ARROWHEAD = 1255;
    static constexpr int IDC_COLOR = 1256;
    static constexpr int IDC_PREVIEW = 1257;
    static constexpr int IDC_PEN = 1407;

    explicit CChangeLineTextDlg(QWidget* parent = nullptr);

    QString text;
    TextDialogString stored;  // what becomes of text in the entity
    int arrowhead = 0;    // 0 none, 1 black dot, 2 half arrow, 3 arrow
    int leaderShape = 0;  // 0 free line, 1 with a guide line, 2 with an underline
    double height = 0, xScale = 0, angle = 0;
    std::string fontName;  // code page 932

    void OnLeaderShape(int shape);
    void OnSelchangeArrowhead(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DrawPreview(platform::Dc& dc, const platform::Rect& r) override;

private:
    QRadioButton* m_shapes[3];
};
