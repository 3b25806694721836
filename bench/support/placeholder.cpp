// Bench support library anchor: keeps the library non-empty before any helper lands.
