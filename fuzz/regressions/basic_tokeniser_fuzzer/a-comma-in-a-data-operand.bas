
810 DATA 0,	,µ"TWO		,",					,			