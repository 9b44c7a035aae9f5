10 REM ×××××× EVERÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq""""""""""""""""""""""""""""""""""""""""""""""""ÿÿ"""""""""""""""""""""""""""""""""""""""qqqqqqqqqqqqqqqqqqqqqqqqqPRIqqq
0N "DSK1.GAME"
