SELECT 1; SELECT 'a;b', "c;d", `e;f`, [g;h];
-- a; comment
SELECT 2 /* ; */;
INSERT INTO t VALUES('it''s');
