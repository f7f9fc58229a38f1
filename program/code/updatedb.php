<?php
// Loads the catalogue of one language into MySQL: the publishing run uploads the scripts
// dbdel<suffix>.sql and db<suffix>.sql beside this script and posts "rnd" and "sec" (the build
// token). The answer is exactly "OK" after a load that committed, otherwise the reason.
// A load is all or nothing: the full scripts build their tables under temporary names that one
// RENAME TABLE swaps in at the end; the incremental scripts run in one transaction. So a failed
// or interrupted load leaves the previous catalogue serving.
// "?w=phpinfo" answers a short diagnostic of this server.
define('MX_NO_SESSION', 1);
ob_start();
include("funcs<<1-IDlingua>>.php");
ob_end_clean();
if (!function_exists('mx_connect')) {
	echo "Il file funcs<<1-IDlingua>>.php manca sul server o non \xE8 leggibile.";
	exit;
}
ob_start();
@set_time_limit(0);
ignore_user_abort(true);

$mx_token = <<<'MXTAG'
<<1-db_security>>
MXTAG;
$mx_lingua = "<<1-IDlingua>>";
$mx_dir = dirname(__FILE__);
$mx_scripts = array($mx_dir . "/dbdel" . $mx_lingua . ".sql", $mx_dir . "/db" . $mx_lingua . ".sql");

class MxLoadError extends Exception {}

function mx_answer($text) {
	while (ob_get_level() > 0) { ob_end_clean(); }
	header('Content-Type: text/plain; charset=windows-1252');
	echo $text;
	exit;
}

// The short diagnostic: versions and what the load needs, no settings of the shop.
function mx_diagnostics() {
	global $mx_scripts, $mx_db_error;
	$t = "PHP " . PHP_VERSION . " (" . PHP_SAPI . ")\r\n";
	$t .= "mysqli: " . (extension_loaded('mysqli') ? "presente" : "ASSENTE") . "\r\n";
	$t .= "memory_limit: " . ini_get('memory_limit') . "\r\n";
	$t .= "max_execution_time: " . ini_get('max_execution_time') . "\r\n";
	foreach ($mx_scripts as $s) {
		$t .= basename($s) . ": " . (is_file($s) ? filesize($s) . " byte" : "assente") . "\r\n";
	}
	$link = extension_loaded('mysqli') ? mx_connect() : false;
	if ($link) {
		$t .= "MySQL: connessione riuscita, server " . mysqli_get_server_info($link) . "\r\n";
	} else {
		$t .= "MySQL: connessione non riuscita: " . $mx_db_error . "\r\n";
	}
	return $t;
}

// The statements of a script, one after the other: the header lines ("#" + token, "#QS=" +
// terminator) are checked first; a statement ends with the line that ends with the terminator.
function mx_statements($path, $token) {
	$name = basename($path);
	$h = @fopen($path, 'rb');
	if (!$h) { throw new MxLoadError("Lo script $name non \xE8 presente sul server o non \xE8 leggibile."); }
	$first = rtrim((string)fgets($h), "\r\n");
	if ($first !== "#" . $token) {
		fclose($h);
		throw new MxLoadError("Lo script $name non appartiene all'ultima costruzione del negozio: pubblicare di nuovo il sito.");
	}
	$term = ";";
	$buf = "";
	$lineNo = 1;
	while (($line = fgets($h)) !== false) {
		$lineNo++;
		$t = rtrim($line, "\r\n");
		if ($lineNo == 2 && substr($t, 0, 4) == "#QS=") { $term = substr($t, 4); continue; }
		if ($buf === "" && ($t === "" || $t[0] === "#")) { continue; }
		$buf .= $line;
		if ($term !== "" && substr($t, -strlen($term)) === $term) {
			yield array(substr(rtrim($buf, "\r\n"), 0, -strlen($term)), $lineNo);
			$buf = "";
		}
	}
	fclose($h);
	if (trim($buf) !== "") { throw new MxLoadError("Lo script $name \xE8 incompleto (riga $lineNo)."); }
}

function mx_exec($link, $sql, $name, $lineNo) {
	if (!mysqli_query($link, $sql)) {
		throw new MxLoadError("Errore MySQL " . mysqli_errno($link) . " nello script $name alla riga $lineNo: " . mysqli_error($link));
	}
}

// The kind of a statement and the table it names (pos: where the name starts).
function mx_table($stmt, &$kind, &$pos = null) {
	if (preg_match('/^\s*(CREATE\s+TABLE|INSERT\s+INTO|DROP\s+TABLE|LOCK\s+TABLES|UNLOCK\s+TABLES|DELETE\s+FROM)\s*(\S*)/i', $stmt, $m, PREG_OFFSET_CAPTURE)) {
		$kind = strtoupper(preg_replace('/\s+/', ' ', $m[1][0]));
		$pos = $m[2][1];
		return $m[2][0];
	}
	$kind = "";
	$pos = 0;
	return "";
}

// The statement with the table it names replaced by another.
function mx_rename_in($stmt, $to) {
	$t = mx_table($stmt, $kind, $p);
	return substr($stmt, 0, $p) . $to . substr($stmt, $p + strlen($t));
}

function mx_exists($link, $table) {
	$q = mysqli_prepare($link, "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?");
	mysqli_stmt_bind_param($q, "s", $table);
	mysqli_stmt_execute($q);
	mysqli_stmt_bind_result($q, $n);
	mysqli_stmt_fetch($q);
	mysqli_stmt_close($q);
	return $n > 0;
}

// Does the data script start with a CREATE TABLE (the full scripts)?
function mx_full($path, $token) {
	foreach (mx_statements($path, $token) as $s) {
		mx_table($s[0], $kind);
		return $kind == "CREATE TABLE";
	}
	return false;
}

// The full load: new tables under temporary names, then one RENAME TABLE.
function mx_load_full($link, $token, $dbdel, $db) {
	global $mx_lingua;
	// The temporary names carry the language: a load of another language that is still running
	// (its client gave up waiting) never meets them.
	$new = "mx__new" . $mx_lingua . "_";
	$older = "mx__old" . $mx_lingua . "_";
	$drop = array();
	foreach (mx_statements($dbdel, $token) as $s) {
		$t = mx_table($s[0], $kind);
		if ($kind == "DROP TABLE") { $drop[$t] = true; }
	}
	$map = array();
	$count = 0;
	try {
		foreach (mx_statements($db, $token) as $s) {
			list($stmt, $lineNo) = $s;
			$t = mx_table($stmt, $kind);
			if ($kind == "LOCK TABLES" || $kind == "UNLOCK TABLES") { continue; }
			if ($kind == "CREATE TABLE") {
				$tmp = $new . count($map);
				$map[$t] = $tmp;
				mx_exec($link, "DROP TABLE IF EXISTS $tmp", basename($db), $lineNo);
				mx_exec($link, mx_rename_in($stmt, $tmp), basename($db), $lineNo);
				mysqli_query($link, "START TRANSACTION");
			} elseif ($kind == "INSERT INTO") {
				if (!isset($map[$t])) { throw new MxLoadError("Lo script " . basename($db) . " inserisce righe nella tabella $t prima di crearla (riga $lineNo)."); }
				mx_exec($link, mx_rename_in($stmt, $map[$t]), basename($db), $lineNo);
			} else {
				mx_exec($link, $stmt, basename($db), $lineNo);
			}
			$count++;
		}
		mx_exec($link, "COMMIT", basename($db), 0);
		$pairs = array();
		$old = array();
		$i = 0;
		foreach (array_keys($drop + $map) as $t) {
			if (mx_exists($link, $t)) {
				$o = $older . $i++;
				mysqli_query($link, "DROP TABLE IF EXISTS $o");
				$pairs[] = "$t TO $o";
				$old[] = $o;
			}
			if (isset($map[$t])) { $pairs[] = $map[$t] . " TO $t"; }
		}
		if ($pairs) { mx_exec($link, "RENAME TABLE " . implode(", ", $pairs), basename($db), 0); }
	} catch (MxLoadError $e) {
		mysqli_query($link, "ROLLBACK");
		foreach ($map as $tmp) { mysqli_query($link, "DROP TABLE IF EXISTS $tmp"); }
		throw $e;
	}
	foreach ($old as $o) { mysqli_query($link, "DROP TABLE IF EXISTS $o"); }
	return array("completo", array_keys($map), $count);
}

// The incremental load: deletions, then insertions, in one transaction.
function mx_load_changes($link, $token, $dbdel, $db) {
	$tables = array();
	$count = 0;
	mx_exec($link, "START TRANSACTION", basename($dbdel), 0);
	try {
		foreach (array($dbdel, $db) as $path) {
			foreach (mx_statements($path, $token) as $s) {
				list($stmt, $lineNo) = $s;
				$t = mx_table($stmt, $kind);
				if ($kind == "LOCK TABLES" || $kind == "UNLOCK TABLES") { continue; }
				if ($kind == "DROP TABLE" || $kind == "CREATE TABLE") {
					throw new MxLoadError("Lo script " . basename($path) . " mescola tabelle nuove e modifiche (riga $lineNo).");
				}
				if ($t !== "") { $tables[$t] = true; }
				mx_exec($link, $stmt, basename($path), $lineNo);
				$count++;
			}
		}
		mx_exec($link, "COMMIT", basename($db), 0);
	} catch (MxLoadError $e) {
		mysqli_query($link, "ROLLBACK");
		throw $e;
	}
	return array("modifiche", array_keys($tables), $count);
}

// What the last load of each language put into MySQL, for the back office.
function mx_record_load($link, $lingua, $result) {
	mysqli_query($link, "CREATE TABLE IF NOT EXISTS mx_caricamenti (lingua VARCHAR(4) NOT NULL PRIMARY KEY, "
		. "data DATETIME NOT NULL, modo VARCHAR(16) NOT NULL, istruzioni INT NOT NULL, tabelle TEXT NOT NULL)");
	$q = mysqli_prepare($link, "REPLACE INTO mx_caricamenti (lingua, data, modo, istruzioni, tabelle) VALUES (?, NOW(), ?, ?, ?)");
	if ($q) {
		$tables = implode(" ", $result[1]);
		mysqli_stmt_bind_param($q, "ssis", $lingua, $result[0], $result[2], $tables);
		mysqli_stmt_execute($q);
		mysqli_stmt_close($q);
	}
}

if (isset($_GET['w']) && $_GET['w'] == 'phpinfo') {
	mx_answer(mx_diagnostics());
}
$mx_sec = isset($_POST['sec']) && is_string($_POST['sec']) ? $_POST['sec'] : "";
if (strlen($mx_token) < 20 || !hash_equals($mx_token, $mx_sec)) {
	mx_answer("accesso al database non autorizzato");
}
try {
	$link = mx_connect();
	if (!$link) { throw new MxLoadError("Connessione al database non riuscita: " . $mx_db_error); }
	if (mx_full($mx_scripts[1], $mx_token)) {
		$result = mx_load_full($link, $mx_token, $mx_scripts[0], $mx_scripts[1]);
	} else {
		$result = mx_load_changes($link, $mx_token, $mx_scripts[0], $mx_scripts[1]);
	}
} catch (MxLoadError $e) {
	mx_answer($e->getMessage());
}
mx_record_load($link, $mx_lingua, $result);
@unlink($mx_scripts[0]);
@unlink($mx_scripts[1]);
mx_answer("OK");
