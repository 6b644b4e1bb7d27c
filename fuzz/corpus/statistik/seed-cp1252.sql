[Grφίe]
Grφίe # SELECT :Grφίe FROM RDB$DATABASE;
