<?php
@unlink(__FILE__);
include "funcs.php";
error_reporting(0);

$sql = "CREATE TABLE mx_OTP (
pwd varchar(50) binary NOT NULL default '',
pwdtype tinyint(4) NOT NULL default '0',
UNIQUE KEY pwd (pwd),
KEY pwdtype (pwdtype)
)";
$result = mysql_query($sql);

$ok = mysql_query("START TRANSACTION");

$sql = 'INSERT IGNORE mx_OTP (pwd,pwdtype) VALUES 
(\'abc\',1),
(\'d\\\'ef\',1),
(\'x1\',2),
(\'y\\\\2\',2),
(\'stop\',3)';
if ($ok && mysql_query($sql) && mysql_query("COMMIT")) {
echo 'OK';
} else {
echo mysql_error();
mysql_query("ROLLBACK");
}
?>
