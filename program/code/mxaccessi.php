<?php
// The count of the tries that must not go on without end (logins, wrong answers of the
// payment pages), for the shop's scripts (funcs.php includes it) and for the back office,
// which lives in a folder of its own on the server and gets its own copy of this file from
// the build. It only defines functions: requested by itself it does nothing.
if (!function_exists('mx_accesso')) {

// Tries are limited per account and per address. After 10 failures in a row of an account, or
// from an address, every try of it is refused until a wait is over; the wait doubles with each
// further failure (5 seconds, 10, 20, ... up to an hour), and a success after the wait still
// works and clears the account's count. An address's count is not cleared by a success (one's
// own account would clear it for guesses at others'): a count left alone for a day starts
// again. The rows of both keys are locked (FOR UPDATE) from the check to the count, so tries
// sent at once are judged one after the other, and what the check changes in the database is
// committed with the count. The keys are digests: the table holds no typed name.
// $ambito: whose tries ("clienti", "backoffice", ...); $conto: the account as the caller keys
// it - an account that exists by its stored key, never by the text typed, so that every
// spelling that finds it counts as one - or null to count the address alone; $verifica: the
// check, true for a success, or null when it cannot tell (the database failed): then nothing
// it changed is kept, nothing is counted, and the answer is "errore".
// Returns array(esito, seconds): "ok", "errato", "attesa" (refused, seconds of wait left) or
// "errore" (the database could not tell: refused as well).
function mx_accesso($link, $ambito, $conto, $verifica) {
	$limite = 10;
	mysqli_query($link, "CREATE TABLE IF NOT EXISTS mx_accessi (chiave CHAR(64) NOT NULL PRIMARY KEY, "
		. "errori INT NOT NULL DEFAULT 0, ultimo BIGINT NOT NULL DEFAULT 0, fino BIGINT NOT NULL DEFAULT 0, KEY (ultimo)) ENGINE=InnoDB");
	$ip = isset($_SERVER['REMOTE_ADDR']) ? (string)$_SERVER['REMOTE_ADDR'] : "";
	// The account's key first: a success clears it alone.
	$chiavi = array();
	if ($conto !== null) { $chiavi[] = hash('sha256', $ambito . "|conto|" . $conto); }
	$chiavi[] = hash('sha256', $ambito . "|indirizzo|" . $ip);
	$segni = implode(", ", array_fill(0, count($chiavi), "?"));
	for ($prova = 0; $prova < 3; $prova++) {
		// The rows first, each in a statement of its own: the lock below then finds them.
		foreach ($chiavi as $k) {
			$q = mysqli_prepare($link, "INSERT IGNORE INTO mx_accessi (chiave) VALUES (?)");
			if (!$q || !mysqli_stmt_bind_param($q, "s", $k) || !mysqli_stmt_execute($q)) { return array("errore", 0); }
			mysqli_stmt_close($q);
		}
		if (!mysqli_query($link, "START TRANSACTION")) { return array("errore", 0); }
		$q = mysqli_prepare($link, "SELECT chiave, errori, ultimo, fino, UNIX_TIMESTAMP() FROM mx_accessi WHERE chiave IN (" . $segni . ") FOR UPDATE");
		$righe = array();
		if ($q && mysqli_stmt_bind_param($q, str_repeat("s", count($chiavi)), ...$chiavi) && mysqli_stmt_execute($q)) {
			$r = mysqli_stmt_get_result($q);
			while ($r && ($riga = mysqli_fetch_row($r))) { $righe[$riga[0]] = $riga; }
		}
		if (count($righe) == count($chiavi)) { break; }
		// A row went in between (the clearing of old counts): again from the start.
		mysqli_query($link, "ROLLBACK");
		if ($prova == 2) { return array("errore", 0); }
	}
	$adesso = (int)$righe[$chiavi[0]][4];
	$attesa = 0;
	foreach ($righe as $riga) { $attesa = max($attesa, (int)$riga[3] - $adesso); }
	if ($attesa > 0) {
		mysqli_query($link, "COMMIT");
		return array("attesa", $attesa);
	}
	$ok = $verifica();
	if ($ok === null) {
		mysqli_query($link, "ROLLBACK");
		return array("errore", 0);
	}
	$ok = (bool)$ok;
	foreach ($chiavi as $i => $k) {
		list(, $errori, $ultimo) = $righe[$k];
		if ($ok) {
			if ($conto === null || $i > 0) { continue; }
			$errori = 0;
			$fino = 0;
		} else {
			$errori = ($adesso - (int)$ultimo > 86400 ? 0 : (int)$errori) + 1;
			$fino = $errori >= $limite ? $adesso + min(3600, 5 << min(10, $errori - $limite)) : 0;
		}
		$q = mysqli_prepare($link, "UPDATE mx_accessi SET errori = ?, ultimo = ?, fino = ? WHERE chiave = ?");
		$ultimo = $ok ? (int)$ultimo : $adesso;
		if (!$q || !mysqli_stmt_bind_param($q, "iiis", $errori, $ultimo, $fino, $k) || !mysqli_stmt_execute($q)) {
			mysqli_query($link, "ROLLBACK");
			return array("errore", 0);
		}
	}
	if (!mysqli_query($link, "COMMIT")) { return array("errore", 0); }
	if (!$ok) {
		// Counts left alone for a day are over.
		mysqli_query($link, "DELETE FROM mx_accessi WHERE ultimo > 0 AND ultimo < " . ($adesso - 86400) . " AND fino < " . $adesso);
	}
	return array($ok ? "ok" : "errato", 0);
}

// The message of a refused login's wait.
function mx_attesa_testo($secondi) {
	$t = $secondi >= 120 ? ceil($secondi / 60) . " minuti" : $secondi . ($secondi == 1 ? " secondo" : " secondi");
	return "Troppi tentativi di accesso non riusciti: riprovare tra " . $t . ".";
}

}
