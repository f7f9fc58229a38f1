#!/usr/bin/env bash
# Looks at a published shop as a shopper does, in headless Chromium: the home page, a
# department with its sub-pages, products with their options, a search, the catalogue page,
# two products added to the cart by clicks (scripts/e2e_cart.py) with its shipping and total,
# and an order sent through the order script with its mail captured by a sendmail stand-in. Every page is dumped
# after its scripts ran and checked for an unexpanded tag, a PHP warning or error, and accented
# letters decoded with the wrong code page; a screenshot of each page is saved.
#
#   scripts/e2e_browser.sh DOCROOT SITE_PATH [OUTDIR]
#     DOCROOT    the folder the FTP upload wrote into (served here by php -S)
#     SITE_PATH  the shop's folder under it ("" for the root), e.g. mxpub_123
#     OUTDIR     where the pages, screenshots and mail go (default: build/e2e_browser)
#
# The shop's database must be loaded already (the publishing run does it). Exit status 0 only
# when every check passed; each failure is printed. MX_SCREENSHOTS=0 skips the screenshots of
# the single pages (the checks stay; each screenshot is one more start of Chromium).
set -u
DOCROOT=${1:?DOCROOT missing}
SITE=${2-}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${3:-$ROOT/build/e2e_browser}
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.html "$OUT/mail.txt"

SENDMAIL=$OUT/sendmail.sh
printf '#!/bin/sh\n{ cat; echo "----"; } >> "%s"\n' "$OUT/mail.txt" >"$SENDMAIL"
chmod 700 "$SENDMAIL"

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
php -d default_charset=windows-1252 -d display_errors=1 -d error_reporting=E_ALL \
    -d sendmail_path="$SENDMAIL" -S "127.0.0.1:$PORT" -t "$DOCROOT" >"$OUT/php.log" 2>&1 &
PHP_PID=$!
trap 'kill $PHP_PID 2>/dev/null' EXIT
# Waits for the server to listen (as long as a Chromium call may take on a loaded machine).
for _ in $(seq 600); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  kill -0 "$PHP_PID" 2>/dev/null || break
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null || { echo "FAIL: php -S did not start (see $OUT/php.log)"; exit 1; }

BASE="http://127.0.0.1:$PORT${SITE:+/$SITE}"
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

CHROME=(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --virtual-time-budget=3000)

# page NAME PATH [TEXT]: dumps and photographs one page; TEXT must appear in it.
page() {
  local name=$1 path=$2 expect=${3-}
  local html="$OUT/$name.html"
  timeout 60 "${CHROME[@]}" --dump-dom "$BASE/$path" >"$html" 2>/dev/null || fail "$name: chromium could not load $path"
  if [ "${MX_SCREENSHOTS:-1}" != 0 ]; then
    timeout 60 "${CHROME[@]}" --window-size=1280,1400 --screenshot="$OUT/$name.png" "$BASE/$path" >/dev/null 2>&1 \
      || fail "$name: no screenshot"
  fi
  [ -s "$html" ] || { fail "$name: empty page"; return; }
  grep -qE '<<[1-5]-' "$html" && fail "$name: unexpanded tag: $(grep -oE '<<[1-5]-[^>]*>>' "$html" | head -1)"
  grep -qiE '(Warning|Notice|Deprecated|Fatal error|Parse error)</b>:|(Warning|Notice|Deprecated|Fatal error): ' "$html" \
    && fail "$name: PHP message: $(grep -oiE '(Warning|Notice|Deprecated|Fatal error)[^<]{0,120}' "$html" | head -1)"
  # UTF-8 bytes read as windows-1252 show as these pairs; a byte that is not text as U+FFFD.
  LC_ALL=C grep -qP '\xC3\x83|\xC3\xA2\xE2\x82\xAC|\xEF\xBF\xBD' "$html" && fail "$name: mis-decoded accented letters"
  [ -z "$expect" ] || grep -q -- "$expect" "$html" || fail "$name: \"$expect\" not found"
  echo "ok: $name ($path)"
}

page home "index.php" "In vetrina"
page department_with_options "cat002.php" "Taglia"
page department_page2 "cat002.php?n=2"
page department_with_subdepartment "cat001.php" "Magliette"
page search "mxsearch.php?testo=righe&cerca=%2C%23.*righe&modo=all&pagina=1" "Maglietta a righe"
page catalogue "catalogo.php" "Maglietta a righe"
page cart "cart.php"
page english_home "index_l2.php" "Featured products"

# Two products added to the cart by clicks, the cart with its shipping and total.
python3 "$ROOT/scripts/e2e_cart.py" "$BASE" "$OUT" >"$OUT/cart_two_products.log" 2>&1 \
  && echo "ok: two products in the cart with shipping and total ($OUT/cart_two_products.png)" \
  || fail "cart: $(tail -1 "$OUT/cart_two_products.log")"

# The order as the order form sends it, and its mail.
ORDER='Nome=Mario&Cognome=Rossi&Indirizzo=Via+Roma+1&Citta=Verona&email=mario%40example.it&Dettaglio=MAG001+Maglietta+in+cotone+x+2&Riepilogo=Maglietta+in+cotone+EUR+39%2C80&Totale_Ordine=39%2C80&Codice_Ordine=E2E1'
php -r '$o=array("http"=>array("method"=>"POST","header"=>"Content-Type: application/x-www-form-urlencoded\r\n","content"=>$argv[2],"ignore_errors"=>true)); echo file_get_contents($argv[1],false,stream_context_create($o));' \
    "$BASE/mxorder.php" "$ORDER" >"$OUT/order.html"
grep -q "E2E1" "$OUT/order.html" || fail "order: the thank-you page does not name the order"
grep -q "To: mario@example.it" "$OUT/mail.txt" 2>/dev/null || fail "order: no mail to the customer captured"
[ -f "$OUT/mail.txt" ] && echo "ok: order mail captured in $OUT/mail.txt"

grep -iE 'PHP (Warning|Notice|Fatal)' "$OUT/php.log" && fail "php -S logged warnings (see $OUT/php.log)"
echo "pages and screenshots in $OUT"
exit $FAILED
