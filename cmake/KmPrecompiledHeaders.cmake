# Precompiled headers. Almost all of a build's time is the compiler reading the same Qt, STL
# and GoogleTest headers again for every file; each of the three kinds of target below reads
# them once, into a header that all targets of that kind reuse:
#   core  libraries over Qt Core and SQLite,
#   ui    libraries with widgets, the program and the benchmark,
#   test  the test programs, of the core libraries and of the windows.
# A carrier target of each kind is built with the same libraries (and so the same compile
# definitions) as the targets that reuse its header; GCC refuses a header built under other
# definitions, and -Winvalid-pch says so in the build's output.

set(KM_PCH_CORE
    <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QRegularExpression>
    <QSet> <QString> <QStringList> <QStringView>)
set(KM_PCH_UI
    ${KM_PCH_CORE}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QEvent> <QFont> <QGroupBox> <QKeyEvent>
    <QLabel> <QLineEdit> <QListWidget> <QMouseEvent> <QPainter> <QPlainTextEdit> <QPrinter>
    <QPushButton> <QRadioButton> <QScrollBar> <QTreeWidget> <QWidget>)
set(KM_PCH_TEST_CORE
    ${KM_PCH_CORE}
    <gtest/gtest.h> <QElapsedTimer> <QSettings> <QTemporaryDir> <QTimer> <QtTest/QTest>)
set(KM_PCH_TEST_UI ${KM_PCH_UI} ${KM_PCH_TEST_CORE} <QAction>)

# km_pch_carrier(name PCH list DEPS libraries...): an object library whose only work is the
# precompiled header of that list, built with the given libraries' compile settings.
function(km_pch_carrier name)
  cmake_parse_arguments(ARG "" "" "PCH;DEPS" ${ARGN})
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// The precompiled header is the work of this target.\n")
  endif()
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} km_warnings)
  target_precompile_headers(${name} PRIVATE ${ARG_PCH})
endfunction()

# km_use_pch(target carrier): the target reuses the carrier's precompiled header.
function(km_use_pch target carrier)
  target_precompile_headers(${target} REUSE_FROM ${carrier})
endfunction()
