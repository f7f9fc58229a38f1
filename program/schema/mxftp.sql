-- Record of sent files mxftp.mdb: one row per file uploaded by FTP, keyed by
-- host + "/" + remote folder + "/" + file name and looked up without regard to case.
CREATE TABLE file (
    nome                        TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE,
    data                        DATETIME,
    peso                        LONG
);

-- Names the server may still hold that no visitor may ever read: a file's temporary name from
-- before its send until it is renamed into place, and the database scripts of a publishing run
-- from before their send until the server has deleted them. Same keys as table file; the next
-- upload to the folder has the server delete every name still here.
CREATE TABLE pendenti (
    nome                        TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE
);
