#pragma once
// Reads back what a test needs of an .xlsx workbook: the entries of its zip container
// (stored or deflated, through zlib), and of its first worksheet the cells with their
// values and styles, the merged ranges and the column widths.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

struct XlsxStyle {
    QString NumberFormat; ///< "General" for none
    QString FontName;
    double FontSize = 0;
    QString Horizontal; ///< "" (general), "left", "center", "right", "distributed"
    QString Vertical;   ///< "" (bottom), "top", "center", "distributed"
    bool Wrap = false;
    int Rotation = 0;                           ///< 255: letters stacked top to bottom
    QString Left, Right, Top, Bottom, Diagonal; ///< "" (none), "thin", "medium"
    bool DiagonalUp = false;
    bool DiagonalDown = false;
};

struct XlsxCell {
    QString Type;  ///< "s" shared string, "b" boolean, "" number or blank
    QString Value; ///< the text for strings, the number's text, "" for a blank
    int Style = 0;
};

class XlsxReader {
public:
    /// False when the file is no zip container with a first worksheet.
    bool Open(const QString& i_rstPath);

    /// An entry of the container ("xl/styles.xml"); empty when missing.
    QByteArray Entry(const QString& i_rstName) const { return m_entries.value(i_rstName); }
    QStringList EntryNames() const { return m_entries.keys(); }

    /// Cells by their A1 reference ("B2").
    const QMap<QString, XlsxCell>& Cells() const { return m_cells; }
    bool HasCell(const QString& i_rstRef) const { return m_cells.contains(i_rstRef); }
    XlsxCell Cell(const QString& i_rstRef) const { return m_cells.value(i_rstRef); }
    XlsxStyle Style(const QString& i_rstRef) const;
    /// Merged ranges as "C2:E2".
    QStringList Merges() const { return m_merges; }
    /// Column widths by column number from 1, as written (characters).
    QMap<int, double> ColumnWidths() const { return m_columnWidths; }

private:
    bool readZip(const QByteArray& i_rData);
    void readStyles();
    void readSheet();

    QMap<QString, QByteArray> m_entries;
    QStringList m_sharedStrings;
    QMap<QString, XlsxCell> m_cells;
    QStringList m_merges;
    QMap<int, double> m_columnWidths;
    QMap<int, QString> m_numberFormats;
    QVector<std::pair<QString, double>> m_fonts;
    QVector<XlsxStyle> m_borders;
    QVector<XlsxStyle> m_cellStyles;
};
