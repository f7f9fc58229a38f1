# Precompiled headers. The Qt, standard and GoogleTest headers that nearly every file includes
# are compiled once per build folder, by one small carrier library per kind of target, and the
# libraries, windows and test programs reuse that result (REUSE_FROM): a carrier has the same
# compile options and Qt definitions as the targets that reuse it. The widget-free libraries
# get a header set without widgets (the link check of src/CMakeLists.txt still reads their own
# includes). -Winvalid-pch says so when a target's options ever stop matching its carrier's.
option(MX_PCH "Precompile the common Qt, standard and GoogleTest headers" ON)

set(MX_PCH_CORE
  <QString> <QStringList> <QByteArray> <QList> <QHash> <QSet> <QMap> <QVariant>
  <QDir> <QFile> <QFileInfo> <QRegularExpression> <QDateTime> <QObject>
  <QCoreApplication> <QTimer> <QElapsedTimer>
  <algorithm> <array> <cmath> <cstdio> <functional> <limits> <map> <memory> <optional>
  <stdexcept> <string> <vector>)
set(MX_PCH_UI ${MX_PCH_CORE}
  <QApplication> <QWidget> <QDialog> <QPushButton> <QLabel> <QLineEdit> <QCheckBox>
  <QComboBox> <QRadioButton> <QGroupBox> <QVBoxLayout> <QHBoxLayout> <QGridLayout>
  <QAction> <QTabBar> <QKeyEvent> <QPlainTextEdit> <QListWidget>)
set(MX_PCH_TEST ${MX_PCH_UI}
  <QTest> <QSignalSpy> <QTemporaryDir> <QProcess> <gtest/gtest.h> <gmock/gmock.h>)

# A carrier: a static library of one empty file that compiles the header set.
function(mx_pch_carrier name headers)
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Carrier of the precompiled headers ${name}.\n")
  endif()
  add_library(${name} STATIC ${src})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
endfunction()

if(MX_PCH)
  add_compile_options(-Winvalid-pch)
  mx_pch_carrier(mx_pch_core "${MX_PCH_CORE}" Qt6::Core Qt6::Gui)
  mx_pch_carrier(mx_pch_ui "${MX_PCH_UI}" Qt6::Core Qt6::Gui Qt6::Widgets)
endif()
# The test programs' carrier is made in their folder (mx_test_support), since Qt's test
# library defines the folder of the target that uses it.

# Gives a target the precompiled headers of its kind: core, ui or test.
function(mx_use_pch target kind)
  if(MX_PCH)
    target_precompile_headers(${target} REUSE_FROM mx_pch_${kind})
  endif()
endfunction()
