#!/usr/bin/env bash
# Screenshots of Mercatix under Xvfb for a person to look at, saved in $1 (default
# build/screenshots):
#   start_splash.png, start_main.png  the program on a copy of the demo shop: the splash, then
#                                      the main window with the demo shop's tree
#   tab_1_reparti.png .. tab_4_internet.png  each of the four tabs of the main window: the
#                                      departments tab with a department selected, the products
#                                      tab on "Listino 4" with the product's options of that list;
#                                      tab_5_negozio.png the shop panel (the tree's root) and
#                                      tab_3_sito_grande.png the settings tab in a larger window
#   frmSearch.png                      the product search window with the results of a search
#   frmBrowse.png                      the work-folder window on the demo shop
#   frmImportaVetus.png, frmCompattaDB.png, frmCompattaDB_backup.png  the Vetus import dialog
#                                      and the notice, as compaction and as backup
#   frmEsporta.png, frmStoPlogo.png    the export's options (fullest layout) and branding windows
#   frmOTP.png, frmFTPOTP.png          the one-time-password window and its upload window
#   frmGXChoose.png, frmImportaGX.png, frmImportaGX3.png  the Gestix import's edition chooser
#                                      and its two options dialogs
#   frmImportaGXProg.png, frmImportaGXMAProg.png, frmImportaGXMAProg_aziende.png  its two
#                                      progress windows during the departments phase, and the
#                                      multi-company one with its company panel
#   frmSpedizione_importo.png, frmSpedizione_peso.png  the shipping and payment dialog with each
#                                      grid of costs (by amount, by weight)
#   frmObbligatori.png, frmP3P.png, frmEmail.png  the three order settings dialogs
#   frmReplica.png, frmReplica_progresso.png, frmReplicaListini.png, frmVariaPrezzi.png  the
#                                      language replication (also while it copies), the
#                                      price-list replication and the price variation
#   frmImmagine.png                    the picture chooser with a fitted preview
#   frmPulisciImmagini.png             the unused-picture clean-up with its results, two selected,
#                                      one previewed
#   tab_articoli_immagini.png          the products tab with a product's three pictures, the
#                                      third one missing
#   frmConfiguraPG.png, frmPG_*.png   the payment methods' chooser and settings windows
#                                      (frmPG_Sella_0..2: Banca Sella in its three modes)
#   frmOpzioni.png, frmOpzioni_tip.png  the product options dialog, and again with the
#                                      translation tip beside an option
#   walk_01_negozio.png .. walk_10_costruito.png  a new user's walk on the demo shop, one picture
#                                      per step: a department and a sub-department, a product
#                                      with its picture, its copy pasted, the search (and
#                                      walk_05_ricerca.png its window), language 2, the
#                                      replication, the price rise, the work folders, the build;
#                                      walk_NN_frm*.png the modal windows of the steps as they open
#   help_index.png, help_articoli.png  the help's contents page and the products tab's page, in
#                                      headless Chromium, as the program folder ships them
# The demo shop is a copy of the pristine one the tests copy (whatever was done with the demo
# shop of build/bin/program does not show), with the small template of the tests so that the
# start shows no template choice.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MX_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")
mkdir -p "$OUT"
cmake --build "$BUILD_DIR" --target mercatix test_mainwindow test_import test_export test_publish test_commerce test_catalogue >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD_DIR/program-pristine" "$WORK/program"
cp -r tests/data/mainwindow/template "$WORK/program/template"
sqlite3 "$WORK/program/catalog.mdb" "UPDATE generale SET template = 'demo'"

export MERCATIX_PROGRAM_DIR="$WORK/program" XDG_CONFIG_HOME="$WORK/config"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0/bin/mercatix" & pid=$!
  sleep 0.6; import -window root "$1/start_splash.png"
  sleep 4;   import -window root "$1/start_main.png"
  kill $pid; wait $pid 2>/dev/null || true
' "$BUILD_DIR" "$OUT"

MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_mainwindow" --gtest_filter='*EachTabShowsItsPanel:ClipboardWindowTest.SearchWindowFindsAndShowsAProduct:*ProductsTabWithThreePicturesOneMissing:*ItalianTextsWholeAndTheBoxesFollowTheWidth:WalkTest.*' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_catalogue" --gtest_filter='FrmImmagineTest.LayoutWithAFittedPreview:CleanUpTest.LayoutWithResults' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_import" --gtest_filter='*VetusImportDialogShowsItsTextsWhole:VetusNotice.*:GestixWindowsTest.*' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_export" --gtest_filter='FrmEsporta.FourLayouts:FrmStoPlogo.PicturesAndTheirLimits' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_publish" --gtest_filter='FrmOTP.ControlsAndTheirTexts:FrmFTPOTP.TheBarAndTheLayout' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_commerce" --gtest_filter='Spedizione.TheLoadShowsTheTablesAndAnswersThroughTheShopState:Ordini.*:SchermatePG.*:FrmOpzioni.TheWindowShowsItsTextsWholeAtEachSize:FrmOpzioni.TheCarriedIconShowsTheTipBesideTheRowForHalfASecond' >/dev/null
MX_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bin/test_catalogue" --gtest_filter='Replica.TheWindowsShowTheirTextsWholeAlsoWithTheProgress' >/dev/null
for page in index pagine/articoli; do
  /usr/bin/chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1100,1500 \
    --screenshot="$OUT/help_$(basename "$page").png" "file://$(realpath "$BUILD_DIR/program-pristine/help/$page.htm")" \
    >/dev/null 2>&1
done
ls -1 "$OUT"
