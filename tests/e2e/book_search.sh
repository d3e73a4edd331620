# Search Book, driven by keys and the mouse. Sourced by scenario.sh, whose helpers (pack,
# start_book, drv, screenshot, ...) it uses.

scenario_book_search() {
  # A word on three pages (one in a folder, one in Windows-1252), and on a fourth only in its
  # markup. Ctrl+Shift+F opens the window; the search lists the three pages in the book's
  # order; a double click on the second shows it with the word selected (Ctrl+C copies it);
  # F3 goes on to the third page's match and Shift+F3 comes back.
  site="$work/site"
  mkdir -p "$site/more"
  cat >"$site/index.htm" <<'HTML'
<html><head><title>Harbour guide</title></head><body bgcolor=white text=black>
<h1>Harbour guide</h1><p>The start page says nothing of the tower.</p></body></html>
HTML
  cat >"$site/alpha.htm" <<'HTML'
<html><head><title>Alpha</title></head><body bgcolor=white>
<p>The lighthouse stands on the rock. Every night the lighthouse keeper climbs it.</p></body></html>
HTML
  cat >"$site/beta.htm" <<'HTML'
<html><head><title>Beta</title></head><body bgcolor=white>
<p><a href="lighthouse.htm">A link whose target alone names it.</a></p></body></html>
HTML
  printf '%s\n' '<html><head><meta http-equiv="Content-Type" content="text/html; charset=windows-1252">' \
    '<title>Delta</title></head><body bgcolor=white>' \
    "<p>Caf$(printf '\xe9') by the Lighthouse, open all year.</p></body></html>" >"$site/delta.htm"
  cat >"$site/more/gamma.htm" <<'HTML'
<html><head><title>Gamma</title></head><body bgcolor=white>
<p>From the bay the LIGHTHOUSE shows its beam.</p></body></html>
HTML
  pack "$site" "$work/book.exe"
  start_book "$work/book.exe" "$work/book.log"
  hwnd=$(wait_window 1 | head -n 1)
  sleep 2
  drv activate "$hwnd" || fail "could not activate the window"
  drv key "$hwnd" 0x46 ctrl+shift || fail "could not press Ctrl+Shift+F"
  local texts items shot copied
  texts=$(drv wait-dialog "Search Book" 20000) || fail "Ctrl+Shift+F showed no \"Search Book\" window"
  grep -qx Search <<<"$texts" && grep -qx Close <<<"$texts" || fail "the window's controls read: $texts"
  drv type "Search Book" lighthouse || fail "could not type into the Search Book window"
  drv dialog-click "Search Book" Search || fail "could not click Search"
  for _ in $(seq 1 20); do
    texts=$(drv wait-dialog "Search Book" 5000)
    grep -q "pages of" <<<"$texts" && break
    sleep 0.5
  done
  shot=$(screenshot book-search-results)
  items=$(grep '^item: ' <<<"$texts")
  note "results: $(tr '\n' '|' <<<"$items")"
  [ "$(wc -l <<<"$items")" = 3 ] || fail "expected three results, got: $texts ($shot)"
  [ "$(sed -n 1p <<<"$items" | cut -d' ' -f2)" = Alpha ] &&
    [ "$(sed -n 2p <<<"$items" | cut -d' ' -f2)" = Delta ] &&
    [ "$(sed -n 3p <<<"$items" | cut -d' ' -f2)" = Gamma ] || fail "the results are not Alpha, Delta, Gamma: $items"
  grep -q "^item: Alpha .* 2 matches .*lighthouse keeper" <<<"$items" || fail "Alpha's line reads: $items"
  grep -q "Café by the Lighthouse" <<<"$items" || fail "Delta's snippet lost its accent: $items"
  grep -q "3 pages of 5 hold" <<<"$texts" || fail "the status reads: $texts"

  drv dialog-choose "Search Book" 2 || fail "could not double-click the second result"
  sleep 1
  shot=$(screenshot book-search-chosen)
  drv key "$hwnd" 0x43 ctrl || fail "could not press Ctrl+C"
  copied=$(drv clipboard)
  [ "$copied" = Lighthouse ] || fail "choosing Delta did not select its word: \"$copied\" ($shot)"
  note "the second result opened Delta with \"$copied\" selected"
  drv key "$hwnd" 0x72 || fail "could not press F3"
  sleep 1
  drv key "$hwnd" 0x43 ctrl
  copied=$(drv clipboard)
  shot=$(screenshot book-search-f3)
  [ "$copied" = LIGHTHOUSE ] || fail "F3 did not go on to Gamma's match: \"$copied\" ($shot)"
  drv key "$hwnd" 0x72 shift || fail "could not press Shift+F3"
  sleep 1
  drv key "$hwnd" 0x43 ctrl
  copied=$(drv clipboard)
  [ "$copied" = Lighthouse ] || fail "Shift+F3 did not come back to Delta: \"$copied\""
  note "F3 stepped on to Gamma and Shift+F3 back to Delta"
  exit_book "$hwnd" "$book_pid"
}
