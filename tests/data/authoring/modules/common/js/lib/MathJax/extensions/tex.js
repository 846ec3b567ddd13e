tex
