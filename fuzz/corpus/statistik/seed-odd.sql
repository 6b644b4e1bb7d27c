[Leer]
[Ohne Ende
SELECT 1 FROM RDB$DATABASE WHERE ':KEIN' = :JA -- :X
# zweites # Zeichen
[
]
;
