import './icons-config.js';
import '@fortawesome/fontawesome-free/js/all.js';
