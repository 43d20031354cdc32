-- A database made by Linux's Firebird (isql-fb, embedded), for the embedded
-- engine of the Windows kit to open: dialect 1, Windows-1252 text, the same
-- table and generator fbcheck makes. run-check.sh turns this file into
-- Windows-1252 and puts the file's path in place of @DATABASE@.
SET SQL DIALECT 1;
SET NAMES WIN1252;
CREATE DATABASE '@DATABASE@' USER 'SYSDBA' DEFAULT CHARACTER SET WIN1252;
CREATE TABLE CHECK_TEXT (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(60));
CREATE GENERATOR CHECK_SEQ;
COMMIT;
INSERT INTO CHECK_TEXT (ID, TXT) VALUES (GEN_ID(CHECK_SEQ, 1), 'Açúcar, pão, café e coração: 5€ — ok');
COMMIT;
