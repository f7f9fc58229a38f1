<?php
// The router of the test rig's php -S: it refuses, as Apache's stock configuration does, every
// path whose file or folder name begins with ".ht" (the names under which a publishing run keeps
// files no visitor may read: half-sent files and the database scripts); everything else is
// served as php -S serves it.
$mx_path = rawurldecode((string)parse_url(isset($_SERVER['REQUEST_URI']) ? $_SERVER['REQUEST_URI'] : '/', PHP_URL_PATH));
if (preg_match('#(^|[/\\\\])\.ht#i', $mx_path)) {
	http_response_code(403);
	header('Content-Type: text/plain');
	echo "Forbidden";
	return true;
}
return false;
