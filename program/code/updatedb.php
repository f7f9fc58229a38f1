<?php
// Loads the catalogue of one language into MySQL: the publishing run uploads the language's drop
// and data scripts beside this script and posts "rnd" and "sec" (the build token). The answer is
// exactly "OK" after a load that committed, otherwise the reason (blanks may come before it: they
// keep the connection of the waiting client alive during a long load).
// A load is all or nothing: the full scripts build their tables under temporary names that one
// RENAME TABLE swaps in at the end; the incremental scripts are read whole first and then run in
// one transaction. So a failed or interrupted load leaves the previous catalogue serving.
// Only the statements the program writes are run, on the catalogue's own tables of the language,
// and only from a script whose end line counts its statements. The scripts go by names that only
// the build token gives (mx_script_path) and are deleted when the load ends, however it ends.
// "?w=phpinfo", posted with the token, answers a short diagnostic of this server.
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

// The name a script goes by on the server, for its stem ("db", "dbdel_l2", ...): ".ht", the
// stem, "-", 32 hexadecimal digits of SHA-256 of the token, "/", the stem and ".sql", then
// ".sql". Only who knows the token can name it, and web servers that keep the stock rule for
// names beginning with ".ht" refuse it to visitors.
function mx_script_path($stem) {
	global $mx_dir, $mx_token;
	return $mx_dir . "/.ht" . $stem . "-" . substr(hash('sha256', $mx_token . "/" . $stem . ".sql"), 0, 32) . ".sql";
}
// The drop script and the data script of the language; messages name them db<suffix>.sql and
// dbdel<suffix>.sql, as the program does.
$mx_scripts = array(mx_script_path("dbdel" . $mx_lingua), mx_script_path("db" . $mx_lingua));
$mx_names = array("dbdel" . $mx_lingua . ".sql", "db" . $mx_lingua . ".sql");

class MxLoadError extends Exception {}

function mx_answer($text) {
	while (ob_get_level() > 0) { ob_end_clean(); }
	if (!headers_sent()) { mx_headers(); }
	echo $text;
	exit;
}

function mx_headers() {
	header('Content-Type: text/plain; charset=windows-1252');
	// Nothing between here and the client may hold the blanks back.
	header('Cache-Control: no-store, no-transform');
	header('X-Accel-Buffering: no');
}

// Keeps the waiting client's connection alive: during a load, a blank at most once a second
// (the client judges the answer with its blanks trimmed). The first goes after a second of
// work, so a short load answers exactly "OK".
function mx_alive() {
	static $next = null;
	$now = microtime(true);
	if ($next === null) { $next = $now + 1; return; }
	if ($now < $next) { return; }
	$next = $now + 1;
	while (ob_get_level() > 0) { ob_end_clean(); }
	if (!headers_sent()) { mx_headers(); }
	echo " ";
	flush();
	ob_start();
}

// The end of a load that ran (committed or not): the scripts are deleted, then the answer.
function mx_finish($text) {
	global $mx_scripts;
	foreach ($mx_scripts as $s) { @unlink($s); }
	mx_answer($text);
}

// The short diagnostic: versions and what the load needs, no settings of the shop.
function mx_diagnostics() {
	global $mx_scripts, $mx_names, $mx_db_error;
	$t = "PHP " . PHP_VERSION . " (" . PHP_SAPI . ")\r\n";
	$t .= "mysqli: " . (extension_loaded('mysqli') ? "presente" : "ASSENTE") . "\r\n";
	$t .= "memory_limit: " . ini_get('memory_limit') . "\r\n";
	$t .= "max_execution_time: " . ini_get('max_execution_time') . "\r\n";
	foreach ($mx_scripts as $i => $s) {
		$t .= $mx_names[$i] . ": " . (is_file($s) ? filesize($s) . " byte" : "assente") . "\r\n";
	}
	$link = extension_loaded('mysqli') ? mx_connect() : false;
	if ($link) {
		$t .= "MySQL: connessione riuscita, server " . mysqli_get_server_info($link) . "\r\n";
	} else {
		$t .= "MySQL: connessione non riuscita: " . $mx_db_error . "\r\n";
	}
	return $t;
}

// The statements of a script, one after the other, each with the number of the line that ends
// it: the header lines ("#" + token, "#QS=" + terminator) are checked first; blank lines and
// "#" lines between statements are skipped; a statement ends with the line that ends with the
// terminator (CR and LF at the line's end aside). The script ends with its end line, "#FINE "
// and the number of its statements, after which only blank lines may follow: a script without
// it (cut short) or with another count is a failure, raised when the reading gets there. The
// script is read a block at a time, so a large catalogue needs no more memory than a block and
// the longest statement. $name: the script's name in messages.
function mx_statements($path, $name, $token) {
	$h = @fopen($path, 'rb');
	if (!$h) { throw new MxLoadError("Lo script $name non \xE8 presente sul server o non \xE8 leggibile."); }
	// The header lines, from the first block.
	$buf = "";
	$eof = false;
	$pos = 0;
	$header = array();
	for ($i = 0; $i < 2; $i++) {
		while (($nl = strpos($buf, "\n", $pos)) === false && !$eof) { $buf .= mx_read($h, $name, $eof); }
		$end = $nl === false ? strlen($buf) : $nl + 1;
		$header[] = array(rtrim(substr($buf, $pos, $end - $pos), "\r\n"), $end);
		$pos = $end;
	}
	if ($header[0][0] !== "#" . $token) {
		fclose($h);
		throw new MxLoadError("Lo script $name non appartiene all'ultima costruzione del negozio: pubblicare di nuovo il sito.");
	}
	$term = ";";
	$lineNo = 1; // lines before $pos
	$pos = $header[0][1];
	if (substr($header[1][0], 0, 4) == "#QS=") {
		$term = substr($header[1][0], 4);
		$lineNo = 2;
		$pos = $header[1][1];
	}
	$tl = strlen($term);
	$count = 0;
	$declared = -1; // the count of the end line, once read
	while (true) {
		// Blank lines and comment lines before a statement.
		$nl = strpos($buf, "\n", $pos);
		if ($nl === false && !$eof) {
			$buf = substr($buf, $pos) . mx_read($h, $name, $eof);
			$pos = 0;
			continue;
		}
		$n = strlen($buf);
		if ($pos >= $n) { break; }
		$lineEnd = $nl === false ? $n : $nl + 1;
		$line = rtrim(substr($buf, $pos, $lineEnd - $pos), "\r\n");
		if ($line === "" || $line[0] === "#") {
			$lineNo++;
			$pos = $lineEnd;
			if ($line !== "" && strncmp($line, "#FINE ", 6) == 0) {
				if ($declared >= 0 || !ctype_digit(substr($line, 6))) {
					fclose($h);
					throw new MxLoadError("Lo script $name \xE8 alterato (riga $lineNo).");
				}
				$declared = (int)substr($line, 6);
			}
			continue;
		}
		if ($declared >= 0) {
			fclose($h);
			throw new MxLoadError("Lo script $name \xE8 alterato: istruzioni dopo la riga finale (riga " . ($lineNo + 1) . ").");
		}
		// The statement runs from $pos to the first terminator that only CRs separate from the
		// line's end.
		$from = $pos;
		while (true) {
			$t = $tl > 0 ? strpos($buf, $term, $from) : false;
			if ($t !== false) {
				$k = $t + $tl;
				while ($k < $n && $buf[$k] === "\r") { $k++; }
				if ($k < $n && $buf[$k] !== "\n") { $from = $t + 1; continue; }
				if ($k < $n || $eof) { break; }
			}
			if ($eof) {
				if (trim(substr($buf, $pos)) === "") { break 2; }
				$last = $lineNo + substr_count($buf, "\n", $pos) + (substr($buf, -1) === "\n" ? 0 : 1);
				fclose($h);
				throw new MxLoadError("Lo script $name \xE8 incompleto (riga $last).");
			}
			// More of the script is needed: keep the statement, drop what went before it.
			$from = ($t === false ? max($pos, $n - $tl) : $t) - $pos;
			$buf = substr($buf, $pos) . mx_read($h, $name, $eof);
			$pos = 0;
			$n = strlen($buf);
		}
		$lineNo += substr_count($buf, "\n", $pos, $t - $pos) + 1;
		$stmt = substr($buf, $pos, $t - $pos);
		$pos = $k < $n ? $k + 1 : $k;
		$count++;
		mx_alive();
		yield array($stmt, $lineNo);
	}
	fclose($h);
	if ($declared < 0) {
		throw new MxLoadError("Lo script $name \xE8 incompleto: manca la riga finale (riga " . ($lineNo + 1) . ").");
	}
	if ($declared != $count) {
		throw new MxLoadError("Lo script $name \xE8 alterato: la riga finale dichiara $declared istruzioni, lo script ne contiene $count.");
	}
}

// The next block of a script ("" and $eof set at its end); a read error is a failure, never
// the end of the script.
function mx_read($h, $name, &$eof) {
	$d = fread($h, 1048576);
	if ($d === false) {
		fclose($h);
		throw new MxLoadError("Errore di lettura dello script $name sul server.");
	}
	$eof = $d === "" && feof($h);
	return $d;
}

function mx_error($link, $name, $lineNo) {
	return new MxLoadError("Errore MySQL " . mysqli_errno($link) . " nello script $name alla riga $lineNo: " . mysqli_error($link));
}

function mx_exec($link, $sql, $name, $lineNo) {
	if (!mysqli_query($link, $sql)) { throw mx_error($link, $name, $lineNo); }
}

// The most bytes of statements sent at a time: one packet, below the server's limit. Small
// batches also keep the server fast: it sets up each statement of a batch of several for all
// the text that follows it. Asked of the server once: a request has one connection.
function mx_batch_bytes($link) {
	static $max = null;
	if ($max !== null) { return $max; }
	$max = 65536;
	$r = mysqli_query($link, "SELECT @@max_allowed_packet");
	if ($r) {
		$row = mysqli_fetch_row($r);
		mysqli_free_result($r);
		$max = max(1024, min($max, (int)$row[0] - 1024));
	}
	return $max;
}

// Statements kept back to be sent several at a time.
abstract class MxPending {
	protected $sql = "";       // the text to send
	protected $items = array(); // what each statement kept back came from
	protected $max;            // the most bytes of $sql

	abstract function flush();

	// The statements kept back, handed over and forgotten: array(text, items).
	protected function take() {
		$taken = array($this->sql, $this->items);
		$this->sql = "";
		$this->items = array();
		return $taken;
	}

	// The error that ends the load when e stops it: that of a statement still kept back,
	// which comes before, or else e.
	function failure($e) {
		try {
			$this->flush();
		} catch (MxLoadError $earlier) {
			return $earlier;
		}
		return $e;
	}
}

// Statements sent to the server many to a round trip (mysqli_multi_query), up to a number of
// bytes: the server runs them one after the other, as one by one, and stops at the first that
// fails, whose script and line the error names. A statement joins a batch only when it is
// surely one statement: quoted texts (with backslash escapes) aside, it holds no ";", no
// other quote and no comment. Any other statement runs on its own, after the batch before it.
class MxBatch extends MxPending {
	private $link;

	function __construct($link) {
		$this->link = $link;
		$this->max = mx_batch_bytes($link);
	}

	function add($stmt, $name, $lineNo) {
		if (preg_match('/\A(?:[^\'";`#\/-]++|-(?!-)|\/(?!\*)|\'(?:[^\'\\\\]++|\\\\.)*+\')*+\z/s', $stmt) !== 1) {
			$this->flush();
			mx_exec($this->link, $stmt, $name, $lineNo);
			return;
		}
		if ($this->items && strlen($this->sql) + strlen($stmt) + 1 > $this->max) { $this->flush(); }
		$this->sql .= $this->items ? ";" . $stmt : $stmt;
		$this->items[] = array($name, $lineNo);
	}

	function flush() {
		if (!$this->items) { return; }
		list($sql, $where) = $this->take();
		if (count($where) == 1) {
			mx_exec($this->link, $sql, $where[0][0], $where[0][1]);
			return;
		}
		$link = $this->link;
		$i = 0;
		$ok = mysqli_multi_query($link, $sql);
		while ($ok) {
			if (mysqli_field_count($link) > 0) {
				$r = mysqli_store_result($link);
				if ($r) { mysqli_free_result($r); }
			}
			if (!mysqli_more_results($link)) { break; }
			$i++;
			$ok = mysqli_next_result($link);
		}
		if (!$ok) { throw mx_error($link, $where[min($i, count($where) - 1)][0], $where[min($i, count($where) - 1)][1]); }
	}
}

// Single-row INSERTs of one table combined into one INSERT of their value lists, each list
// passed on exactly as written, up to a number of bytes. Only an INSERT of one plain value list
// (literals and quoted texts) can join.
abstract class MxCombined extends MxPending {
	protected $link;
	protected $table = ""; // the table of the rows kept back

	function __construct($link) {
		$this->link = $link;
		$this->max = mx_batch_bytes($link);
		// Every warning of a statement listed, so that a NULL among many cut texts is seen.
		mysqli_query($link, "SET SESSION max_error_count = 65535");
	}

	// The value list of the INSERT $stmt whose list starts at $at, or null when it is not one list
	// of plain values as the program writes them: NULL, numbers and quoted texts (with backslash
	// escapes), nothing else (no name, no function, no variable, no second list).
	static function values($stmt, $at) {
		if (preg_match('/\G\s*VALUES\s*(\(\s*' . MX_VALUE . '(?:\s*,\s*' . MX_VALUE . ')*+\s*\))\s*\z/s',
				$stmt, $m, 0, $at) !== 1) {
			return null;
		}
		return $m[1];
	}

	// Keeps back the row $values of the table $this->table; $item: where it came from.
	protected function keep($values, $item) {
		if ($this->items && strlen($this->sql) + strlen($values) + 1 > $this->max) { $this->flush(); }
		$this->sql .= $this->items ? "," . $values : "INSERT INTO " . $this->table . " VALUES " . $values;
		$this->items[] = $item;
	}

	// Whether the last statement warned of a NULL in a NOT NULL column (or warned more than
	// the server lists): a single row fails where a statement of several rows only warns.
	protected function nullWarned() {
		if (mysqli_warning_count($this->link) == 0) { return false; }
		$total = mysqli_warning_count($this->link);
		$listed = 0;
		$r = mysqli_query($this->link, "SHOW WARNINGS");
		if (!$r) { return true; }
		$null = false;
		while ($w = mysqli_fetch_row($r)) {
			$listed++;
			if ((int)$w[1] == 1048) { $null = true; }
		}
		mysqli_free_result($r);
		return $null || $listed < $total;
	}
}

// The rows of a new table of the full load, many to a statement; any other statement runs on
// its own. The outcome is the one of the single statements:
// - a failure: the rows are sent one by one from the first that did not stay, so the error
//   and the script line are those of the row that fails alone;
// - a NULL in a NOT NULL column only warns in an INSERT of several rows, where a single row
//   fails: such a batch is tried row by row on an empty copy of the table, and the load ends
//   with the error of the row that fails there.
class MxRows extends MxCombined {
	private $loaded = 0;  // the rows of the new table that are in

	// The rows from now on go to the new table $table.
	function table($table) {
		$this->flush();
		$this->table = $table;
		$this->loaded = 0;
	}

	// Adds the INSERT $stmt, already renamed to the new table, of the value list $values.
	function add($stmt, $values, $name, $lineNo) {
		$this->keep($values, array($stmt, $name, $lineNo)); // the row's own statement, for a retry alone
	}

	function flush() {
		if (!$this->items) { return; }
		list($sql, $rows) = $this->take();
		$link = $this->link;
		if (!mysqli_query($link, $sql)) {
			$failed = mx_error($link, $rows[0][1], $rows[0][2]);
			// A table without transactions keeps the rows before the failing one.
			$r = mysqli_query($link, "SELECT COUNT(*) FROM " . $this->table);
			$row = $r ? mysqli_fetch_row($r) : false;
			if ($r) { mysqli_free_result($r); }
			$first = $row ? (int)$row[0] - $this->loaded : -1;
			if ($first < 0 || $first >= count($rows)) { throw $failed; }
			for ($i = $first; $i < count($rows); $i++) { mx_exec($link, $rows[$i][0], $rows[$i][1], $rows[$i][2]); }
			// Every row went in alone: the failure came from elsewhere (a lock, the server), and
			// the load ends with it all the same.
			throw $failed;
		} elseif ($this->nullWarned()) {
			$this->probe($rows);
		}
		$this->loaded += count($rows);
	}

	// The rows one by one into an empty copy of the table: the first that fails alone ends the load.
	private function probe($rows) {
		$link = $this->link;
		$probe = $this->table . "_p";
		mx_exec($link, "CREATE TEMPORARY TABLE $probe LIKE " . $this->table, $rows[0][1], $rows[0][2]);
		try {
			foreach ($rows as $row) {
				mx_exec($link, mx_rename_in($row[0], $probe), $row[1], $row[2]);
			}
		} finally {
			mysqli_query($link, "DROP TEMPORARY TABLE IF EXISTS $probe");
		}
	}
}

// The incremental load is to run again one statement at a time.
class MxAlone extends Exception {}

// The rows of the incremental load, many to a statement, into tables whose engine keeps
// transactions. A combined INSERT that fails, or that warns of a NULL in a NOT NULL column,
// throws MxAlone: nothing of the load has stayed then, as every change so far went to such
// tables, and the load runs again one statement at a time, so that its outcome and the error
// it names are those of the single statements.
class MxChanges extends MxCombined {
	private $engines = array(); // table => whether its engine keeps transactions

	// Whether the table's rows may be combined: its engine keeps transactions.
	function takes($table) {
		if ($table === "") { return false; }
		if (!isset($this->engines[$table])) {
			$q = mysqli_prepare($this->link, "SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e "
				. "ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ?");
			$yes = null;
			if ($q) {
				mysqli_stmt_bind_param($q, "s", $table);
				if (mysqli_stmt_execute($q)) {
					mysqli_stmt_bind_result($q, $yes);
					mysqli_stmt_fetch($q);
				}
				mysqli_stmt_close($q);
			}
			$this->engines[$table] = $yes === "YES";
		}
		return $this->engines[$table];
	}

	// Keeps back the row $values of the table $table.
	function add($table, $values, $name, $lineNo) {
		if ($this->items && $table !== $this->table) { $this->flush(); }
		$this->table = $table;
		$this->keep($values, array($name, $lineNo));
	}

	function flush() {
		if (!$this->items) { return; }
		list($sql, $rows) = $this->take();
		if (count($rows) == 1) {
			// One row alone fails as the script's own statement does.
			mx_exec($this->link, $sql, $rows[0][0], $rows[0][1]);
			return;
		}
		if (!mysqli_query($this->link, $sql) || $this->nullWarned()) { throw new MxAlone(); }
	}
}

// The kind of a statement and the table it names (pos: where the name starts). The kinds are
// those the program writes, in its capitals; any other statement has the kind "".
function mx_table($stmt, &$kind, &$pos = null) {
	// The writer's rows, the most of every script, without a regular expression.
	if (strncmp($stmt, "INSERT INTO ", 12) == 0) {
		$kind = "INSERT INTO";
		$pos = 12 + strspn($stmt, " \t\r\n\f\v", 12);
		return substr($stmt, $pos, strcspn($stmt, " \t\r\n\f\v", $pos));
	}
	if (preg_match('/^\s*(CREATE\s+TABLE|INSERT\s+INTO|DROP\s+TABLE|LOCK\s+TABLES|UNLOCK\s+TABLES|DELETE\s+FROM)(?:\s+(\S*)|\s*\z)/', $stmt, $m, PREG_OFFSET_CAPTURE)) {
		$kind = preg_replace('/\s+/', ' ', $m[1][0]);
		$pos = isset($m[2]) ? $m[2][1] : strlen($stmt);
		return isset($m[2]) ? $m[2][0] : "";
	}
	$kind = "";
	$pos = 0;
	return "";
}

// A value of a row as the program writes it: NULL, a number, a quoted text.
define('MX_VALUE', '(?:NULL|\'(?:[^\'\\\\]++|\\\\.)*+\'|-?\s*(?:[0-9]++(?:\.[0-9]*+)?|\.[0-9]++)(?:[Ee][+-]?[0-9]++)?)');

// The CREATE TABLE the program writes: columns of the types of its type map with their
// attributes and defaults, and keys on columns.
function mx_create_pattern() {
	static $rx = null;
	if ($rx !== null) { return $rx; }
	$id = '[A-Za-z0-9_]{1,64}';
	$type = '(?:TINYINT(?: UNSIGNED)?|SMALLINT|INT|DECIMAL\(20,4\)|FLOAT|REAL|DATETIME|TIMESTAMP|TIME|TINYBLOB|LONGBLOB|LONGTEXT|CHAR\([0-9]{1,3}\))';
	$default = '(?:\'(?:[^\'\\\\]++|\\\\.)*+\'|-?(?:[0-9]++(?:\.[0-9]*+)?|\.[0-9]++)|[A-Za-z]++)';
	$column = $id . '\s+' . $type . '(?: NOT NULL(?: AUTO_INCREMENT)?)?(?: DEFAULT ' . $default . ')?';
	$key = '(?:PRIMARY )?KEY \(' . $id . '(?:, ' . $id . ')*+\)';
	$item = '(?:' . $key . '|' . $column . ')';
	$rx = '/\ACREATE TABLE ' . $id . '\s*\(\s*' . $item . '(?:\s*,\s*' . $item . ')*+\s*\)\s*\z/';
	return $rx;
}

// Whether the table is one of the catalogue's own tables of this language: a plain name, not
// one of the server's own tables (mx_ordini, mx_clienti, mx_caricamenti, the loads' temporary
// tables), and of the language as the program chooses them (language 1: no "_l" in the name;
// the others: the language's suffix in it).
function mx_own_table($t) {
	global $mx_lingua;
	if (preg_match('/\A[A-Za-z0-9_]{1,64}\z/', $t) !== 1 || strncasecmp($t, "mx_", 3) == 0) { return false; }
	return $mx_lingua === "" ? strpos($t, "_l") === false : strpos($t, $mx_lingua) !== false;
}

// Whether the statement is one the program writes, of the kinds $kinds; $values: the value list
// of an INSERT.
function mx_allowed($stmt, $kind, $t, $p, $kinds, &$values) {
	$values = null;
	if (!in_array($kind, $kinds, true)) { return false; }
	if ($kind == "UNLOCK TABLES") { return preg_match('/\A\s*UNLOCK TABLES\s*\z/', $stmt) === 1; }
	if (!mx_own_table($t)) { return false; }
	switch ($kind) {
	case "INSERT INTO":
		$values = MxCombined::values($stmt, $p + strlen($t));
		return $values !== null;
	case "LOCK TABLES":
		return preg_match('/\A\s*LOCK TABLES \S+ WRITE\s*\z/', $stmt) === 1;
	case "DROP TABLE":
		return preg_match('/\A\s*DROP TABLE \S+\s*\z/', $stmt) === 1;
	case "DELETE FROM":
		return preg_match('/\A\s*DELETE FROM \S+ WHERE ID IN \(\s*\'(?:[^\'\\\\]++|\\\\.)*+\'(?:\s*,\s*\'(?:[^\'\\\\]++|\\\\.)*+\')*+\s*\)\s*\z/s', $stmt) === 1;
	case "CREATE TABLE":
		return preg_match(mx_create_pattern(), ltrim($stmt)) === 1;
	}
	return false;
}

// The statements of a script, each checked before it is handed on (mx_allowed): array(statement,
// line, kind, table, where the table's name starts, the value list of an INSERT).
function mx_checked($path, $name, $token, $kinds) {
	foreach (mx_statements($path, $name, $token) as $s) {
		list($stmt, $lineNo) = $s;
		$t = mx_table($stmt, $kind, $p);
		if (!mx_allowed($stmt, $kind, $t, $p, $kinds, $values)) {
			throw new MxLoadError("Lo script $name contiene un'istruzione che il programma non scrive (riga $lineNo): "
				. "il caricamento \xE8 stato rifiutato.");
		}
		yield array($stmt, $lineNo, $kind, $t, $p, $values);
	}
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
function mx_full($path, $name, $token) {
	foreach (mx_statements($path, $name, $token) as $s) {
		mx_table($s[0], $kind);
		return $kind == "CREATE TABLE";
	}
	return false;
}

// The full load: new tables under temporary names, then one RENAME TABLE. The drop script names
// the tables to replace; the data script's end line is read before anything is swapped in.
function mx_load_full($link, $token) {
	global $mx_lingua, $mx_scripts, $mx_names;
	// The temporary names carry the language: a load of another language never meets them.
	$new = "mx__new" . $mx_lingua . "_";
	$older = "mx__old" . $mx_lingua . "_";
	$drop = array();
	foreach (mx_checked($mx_scripts[0], $mx_names[0], $token, array("DROP TABLE")) as $s) {
		$drop[$s[3]] = true;
	}
	$map = array();
	$count = 0;
	$name = $mx_names[1];
	$rows = new MxRows($link);
	try {
		foreach (mx_checked($mx_scripts[1], $name, $token, array("CREATE TABLE", "INSERT INTO", "LOCK TABLES", "UNLOCK TABLES")) as $s) {
			list($stmt, $lineNo, $kind, $t, $p, $values) = $s;
			if ($kind == "LOCK TABLES" || $kind == "UNLOCK TABLES") { continue; }
			if ($kind == "INSERT INTO") {
				if (!isset($map[$t])) {
					throw new MxLoadError("Lo script $name inserisce righe nella tabella $t prima di crearla (riga $lineNo).");
				}
				$rows->add(substr($stmt, 0, $p) . $map[$t] . substr($stmt, $p + strlen($t)), $values, $name, $lineNo);
				$count++;
				continue;
			}
			$rows->flush();
			// CREATE TABLE
			$tmp = $new . count($map);
			$map[$t] = $tmp;
			mx_exec($link, "DROP TABLE IF EXISTS $tmp", $name, $lineNo);
			mx_exec($link, mx_rename_in($stmt, $tmp), $name, $lineNo);
			$rows->table($tmp);
			mysqli_query($link, "START TRANSACTION");
			$count++;
		}
		$rows->flush();
		mx_exec($link, "COMMIT", $name, 0);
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
		if ($pairs) { mx_exec($link, "RENAME TABLE " . implode(", ", $pairs), $name, 0); }
	} catch (MxLoadError $e) {
		$e = $rows->failure($e);
		mysqli_query($link, "ROLLBACK");
		foreach ($map as $tmp) { mysqli_query($link, "DROP TABLE IF EXISTS $tmp"); }
		throw $e;
	}
	foreach ($old as $o) { mysqli_query($link, "DROP TABLE IF EXISTS $o"); }
	return array("completo", array_keys($map), $count);
}

// The kinds of statement of the incremental scripts: deletions, then insertions.
function mx_change_kinds() {
	return array(array("DELETE FROM"), array("INSERT INTO", "LOCK TABLES", "UNLOCK TABLES"));
}

// The incremental load: both scripts are read and checked whole first (a script cut short or
// holding a statement the program does not write changes nothing, whatever the tables' engine),
// then the deletions and insertions run in one transaction. The rows go in many to a statement;
// when such a statement fails, the load starts again one statement at a time.
function mx_load_changes($link, $token) {
	global $mx_scripts, $mx_names;
	$kinds = mx_change_kinds();
	for ($i = 0; $i < 2; $i++) {
		foreach (mx_checked($mx_scripts[$i], $mx_names[$i], $token, $kinds[$i]) as $s) {}
	}
	try {
		return mx_apply_changes($link, $token, true);
	} catch (MxAlone $e) {
		mysqli_query($link, "ROLLBACK");
		return mx_apply_changes($link, $token, false);
	}
}

// The changes of the scripts, the rows many to a statement if $combine (until a statement names
// a table without transactions), every other statement in batches.
function mx_apply_changes($link, $token, $combine) {
	global $mx_scripts, $mx_names;
	$kinds = mx_change_kinds();
	$tables = array();
	$count = 0;
	mx_exec($link, "START TRANSACTION", $mx_names[0], 0);
	$batch = new MxBatch($link);
	$rows = $combine ? new MxChanges($link) : null;
	try {
		for ($i = 0; $i < 2; $i++) {
			$name = $mx_names[$i];
			foreach (mx_checked($mx_scripts[$i], $name, $token, $kinds[$i]) as $s) {
				list($stmt, $lineNo, $kind, $t, $p, $values) = $s;
				if ($kind == "LOCK TABLES" || $kind == "UNLOCK TABLES") { continue; }
				$tables[$t] = true;
				$count++;
				if ($rows && !$rows->takes($t)) {
					// A change that a rollback would not undo: from here on, one at a time.
					$rows->flush();
					$rows = null;
				}
				if ($rows && $values !== null) {
					$batch->flush();
					$rows->add($t, $values, $name, $lineNo);
				} else {
					if ($rows) { $rows->flush(); }
					$batch->add($stmt, $name, $lineNo);
				}
			}
		}
		if ($rows) { $rows->flush(); }
		$batch->flush();
		mx_exec($link, "COMMIT", $mx_names[1], 0);
	} catch (MxLoadError $e) {
		// Only one of the two holds statements back.
		$e = $batch->failure($e);
		if ($rows) { $e = $rows->failure($e); }
		mysqli_query($link, "ROLLBACK");
		throw $e;
	}
	return array("modifiche", array_keys($tables), $count);
}

// One load of a language at a time: a lock of the server named after the database and the
// language, waited for a few seconds. Another load of the language may still be running (for a
// client that gave up waiting, or a second publishing run): it keeps its tables and its scripts.
function mx_lock($link) {
	global $mx_lingua;
	$r = mysqli_query($link, "SELECT DATABASE()");
	$db = $r ? mysqli_fetch_row($r) : array("");
	$name = "mx_carica_" . md5($db[0] . "|" . $mx_lingua);
	$r = mysqli_query($link, "SELECT GET_LOCK('$name', 5)");
	$got = $r ? mysqli_fetch_row($r) : null;
	return $got && $got[0] == 1;
}

// The server's clock, before the lock is asked for.
function mx_adesso($link) {
	$r = mysqli_query($link, "SELECT NOW()");
	$row = $r ? mysqli_fetch_row($r) : null;
	return $row ? $row[0] : null;
}

// A load that got the lock after another load of the language ended: that one took the
// scripts, which are gone. When the other load committed (mx_caricamenti records a load of
// the language since $inizio), the answer says so rather than missing scripts.
function mx_appena_caricato($link, $inizio) {
	global $mx_scripts, $mx_lingua;
	if ($inizio === null || (is_file($mx_scripts[0]) && is_file($mx_scripts[1]))) { return; }
	$q = mysqli_prepare($link, "SELECT COUNT(*) FROM mx_caricamenti WHERE lingua = ? AND data >= ?");
	if (!$q) { return; }
	$n = 0;
	if (mysqli_stmt_bind_param($q, "ss", $mx_lingua, $inizio) && mysqli_stmt_execute($q)) {
		mysqli_stmt_bind_result($q, $n);
		mysqli_stmt_fetch($q);
	}
	mysqli_stmt_close($q);
	if ($n > 0) {
		throw new MxLoadError("Il database di questa lingua \xE8 appena stato caricato da un altro aggiornamento, "
			. "terminato mentre questo attendeva: i suoi script non sono pi\xF9 sul server.");
	}
}

// The temporary tables of this language that a load killed half-way left behind (new tables not
// yet swapped in, old ones not yet dropped): under the lock no other load uses them.
function mx_leftovers($link) {
	global $mx_lingua;
	$q = mysqli_prepare($link, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME REGEXP ?");
	if (!$q) { return; }
	$rx = '^mx__(new|old)' . $mx_lingua . '_[0-9]+$';
	mysqli_stmt_bind_param($q, "s", $rx);
	$left = array();
	if (mysqli_stmt_execute($q)) {
		mysqli_stmt_bind_result($q, $t);
		while (mysqli_stmt_fetch($q)) { $left[] = $t; }
	}
	mysqli_stmt_close($q);
	foreach ($left as $t) { mysqli_query($link, "DROP TABLE IF EXISTS `" . str_replace("`", "``", $t) . "`"); }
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

// The web server's opcode cache may go on running a copy of this script compiled before the
// last upload, with an earlier build's token, until it next looks at the file (every
// opcache.revalidate_freq seconds, or never where timestamps are not checked). When the file as
// uploaded holds the token posted, the copy drops itself from the cache and says so: the program
// then posts again.
function mx_stale_copy($sec) {
	global $mx_token;
	$text = @file_get_contents(__FILE__);
	if (!is_string($text) || !preg_match("/'MXTAG'\r?\n(.*?)\r?\nMXTAG;/s", $text, $m)) { return false; }
	if (strlen($m[1]) < 20 || hash_equals($mx_token, $m[1]) || !hash_equals($m[1], $sec)) { return false; }
	if (function_exists('opcache_invalidate')) { @opcache_invalidate(__FILE__, true); }
	return true;
}

$mx_sec = isset($_POST['sec']) && is_string($_POST['sec']) ? $_POST['sec'] : "";
if (strlen($mx_token) < 20 || !hash_equals($mx_token, $mx_sec)) {
	if (mx_stale_copy($mx_sec)) {
		mx_answer("accesso al database non autorizzato: il server esegue ancora la copia precedente di "
			. basename(__FILE__) . "; ripetere l'aggiornamento tra qualche minuto.");
	}
	mx_answer("accesso al database non autorizzato");
}
if (isset($_GET['w']) && $_GET['w'] == 'phpinfo') {
	mx_answer(mx_diagnostics());
}
try {
	$link = mx_connect();
	if (!$link) { throw new MxLoadError("Connessione al database non riuscita: " . $mx_db_error); }
	// A RENAME TABLE waits for the pages that read the tables, never without end.
	mysqli_query($link, "SET SESSION lock_wait_timeout = 60");
	$mx_inizio = mx_adesso($link);
	if (!mx_lock($link)) {
		mx_answer("\xC8 in corso un altro aggiornamento del database per questa lingua: riprovare al suo termine.");
	}
	mx_leftovers($link);
	mx_appena_caricato($link, $mx_inizio);
	if (mx_full($mx_scripts[1], $mx_names[1], $mx_token)) {
		$result = mx_load_full($link, $mx_token);
	} else {
		$result = mx_load_changes($link, $mx_token);
	}
} catch (MxLoadError $e) {
	mx_finish($e->getMessage());
}
mx_record_load($link, $mx_lingua, $result);
mx_finish("OK");
